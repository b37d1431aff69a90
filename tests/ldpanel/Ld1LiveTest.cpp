#include "Ld1Fixture.h"

#include "core/ChannelModel.h"
#include "ldpanel/ld1/Ld1Layout.h"
#include "ldpanel/ld1/Ld1LiveQueue.h"

#include "audio/LMAEngine.h"

#include <gtest/gtest.h>

#include <deque>

// The live updates of the main screen and the preview screen over the simulator.
class Ld1Live : public Ld1Screen
{
protected:
    // Layout 2 (eight channels), first bank, drawn and read.
    void drawEight(bool hours = false)
    {
        setLayout(2, hours);
        panel.DM500FirstChannel = 0;
        panel.DM500InitDisplayMode();
        panel.DM500DrawMainScreen();
        sent();
    }
};

TEST_F(Ld1Live, TheBarGrowsByHalvesToEvenAndIsRewrittenOnlyWhenItsLengthChanges)
{
    settingsStore().setFlag(SettingKey::DM500Progressbar, true);
    load(2, QStringLiteral("Rain"), 100);
    drawEight();
    // Channel 3 in layout 2: row 3, the name field from column 4, 33 wide.
    struct Step
    {
        int second;
        int reversed;   // -1: nothing sent
    };
    const Step steps[] = {{0, -1}, {50, 16}, {50, -1}, {51, 17}, {52, -1}, {100, 33}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.second);
        ASSERT_TRUE(LMA__Channel_SetPositionInSec(2, s.second));
        panel.DM500UpdateChannelBar(3);
        if (s.reversed < 0) {
            EXPECT_TRUE(silent());
            continue;
        }
        sent();
        EXPECT_EQ(sim.reverseMap(4, 3, 33),
                  QString(s.reversed, u'#') + QString(33 - s.reversed, u'.'));
        EXPECT_EQ(sim.text(4, 3, 4), QStringLiteral("Rain"));
        EXPECT_EQ(panel.DM500LastBarLength[3], s.reversed);
    }
    EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
}

TEST_F(Ld1Live, AChangedChannelShowsItsRestingTimeWithAndWithoutStartOffsetAndCountdown)
{
    settingsStore().setFlag(SettingKey::DM500Progressbar, true);
    // At rest a channel stands at its start offset; with one, its bar shows how far that is.
    struct Case
    {
        int offsetSeconds;
        bool countdown, hours;
        const char *time;
        const char *bar;
    };
    const Case cases[] = {
        {0, true, false, "01:40", "...."},     {0, false, false, "01:40", "...."},
        {10, true, false, "01:30", "###."},    {10, false, false, "01:40", "###."},
        {10, true, true, "00:01:30", "###."},  {0, false, true, "00:01:40", "...."},
    };
    load(0, QStringLiteral("Wind"), 100);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.offsetSeconds << " " << c.countdown << c.hours);
        settingsStore().setFlag(SettingKey::DM500Countdown, c.countdown);
        drawEight(c.hours);
        // A bar drawn before: the change takes it away.
        ASSERT_TRUE(LMA__Channel_SetPositionInSec(0, 50));
        panel.DM500UpdateChannelBar(1);
        sent();
        ASSERT_TRUE(LMA__Channel_SetPositionInSec(0, c.offsetSeconds));
        channelModel().ChannelStartOffset[0] = c.offsetSeconds * 8000;
        panel.DM500ChannelChanged(0);
        sent();
        const int width = QByteArray(c.time).size();
        EXPECT_EQ(sim.text(38 - (c.hours ? 3 : 0), 1, width), QLatin1String(c.time));
        EXPECT_TRUE(sim.cell(1, 1).reverse && sim.cell(2, 1).reverse);
        EXPECT_EQ(sim.reverseMap(4, 1, 4), QLatin1String(c.bar));
        EXPECT_EQ(panel.DM500LastBarLength[1], QByteArray(c.bar).count('#'));
    }
    EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
}

TEST_F(Ld1Live, AChannelOffTheBankAnotherScreenOrAnEnginelessChannelSendsNothing)
{
    settingsStore().setFlag(SettingKey::DM500Progressbar, true);
    load(0, QStringLiteral("Near"), 100);
    load(12, QStringLiteral("Far"), 100);
    for (const int c : {0, 12})
        ASSERT_TRUE(LMA__Channel_Play(c, true, false) && LMA__Channel_SetPositionInSec(c, 30));
    drawEight();

    // Channel 13 is on the second bank.
    panel.DM500ChannelChanged(12);
    panel.DM500UpdateChannelBar(13);
    panel.DM500FlashPlayState(13, false);
    EXPECT_TRUE(silent());
    // Channel 20 has no sound: the engine knows no length.
    panel.DM500ChannelChanged(19);
    EXPECT_TRUE(silent());

    globals().DM500Screen = 3;
    panel.DM500ChannelChanged(0);
    panel.DM500UpdateChannelBar(1);
    panel.DM500PlayTimerTick();
    panel.DM500FlashPlayState(1, false);
    EXPECT_TRUE(silent());

    globals().DM500Screen = 1;
    settingsStore().setFlag(SettingKey::DM500Enabled, false);
    panel.DM500ChannelChanged(0);
    panel.DM500PlayTimerTick();
    EXPECT_TRUE(silent());
}

TEST_F(Ld1Live, ThePlayTimerWritesElapsedOrRemainingTimeAndTheBarOfPlayingChannels)
{
    settingsStore().setFlag(SettingKey::DM500Progressbar, true);
    load(0, QStringLiteral("Rain"), 100);
    load(1, QStringLiteral("Hail"), 100);
    ASSERT_TRUE(LMA__Channel_Play(0, true, false));
    ASSERT_TRUE(LMA__Channel_SetPositionInSec(0, 25));
    for (const bool countdown : {false, true}) {
        settingsStore().setFlag(SettingKey::DM500Countdown, countdown);
        drawEight();
        panel.DM500PlayTimerTick();
        sent();
        EXPECT_EQ(sim.text(38, 1, 5), countdown ? QStringLiteral("01:15") : QStringLiteral("00:25"));
        // 33 / 4 = 8.25: eight characters.
        EXPECT_EQ(sim.reverseMap(4, 1, 10), QStringLiteral("########.."));
        // The stopped channel keeps its length and no bar.
        EXPECT_EQ(sim.text(38, 2, 5), QStringLiteral("01:40"));
        EXPECT_EQ(sim.reverseMap(4, 2, 4), QStringLiteral("...."));
    }
}

TEST_F(Ld1Live, ThePreviewScreenShowsTheFileInBothLanguages)
{
    load(0, QStringLiteral("x"), 3);
    const QString path = writeWav(dir.filePath(QStringLiteral("Gewitter über Köln.wav")), 2,
                                  8000 * 75, [](int) { return qint16(0); }, 8000);
    lmaEngine().ChannelAudio[kPreviewChannel].Device = lmaEngine().ChannelAudio[0].Device;
    ASSERT_TRUE(LMA__Channel_Load_Sound(kPreviewChannel, path));
    settingsStore().setNumber(SettingKey::PreviewVolume, 94);
    panel.DM500PreviewFile = path;
    struct Case
    {
        const char *language;
        QStringList rows;   // rows 1 and 3 to 8, as far as the test reads them
    };
    const Case cases[] = {
        {"english",
         {"Sound Preview", "Soundname  : Gewitter über Köln.wav", "Duration   : 00:01:15",
          "Samplerate : 8000", "Bits       : 16", "Channels   : 2", "Volume     : -6dB"}},
        {"deutsch",
         {"Sound vorhören", "Soundname  : Gewitter über Köln.wav", "Länge      : 00:01:15",
          "Samplerate : 8000", "Bits       : 16", "Kanäle     : 2", "Volume     : -6dB"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(c.language);
        globals().DM500Screen = 1;
        panel.DM500ShowSoundPreview();
        sent();
        EXPECT_EQ(globals().DM500Screen, 10);
        EXPECT_EQ(panel.DM500LastScreen, 10);
        EXPECT_EQ(sim.mode(), Ld1Simulator::Mode::Standard);
        EXPECT_EQ(sim.rowText(2), QString(42, QChar(0x2500)));
        EXPECT_EQ(sim.text(2, 1, c.rows[0].size()), c.rows[0]);
        for (int row = 3; row <= 8; ++row)
            EXPECT_EQ(sim.rowText(row).trimmed(), c.rows[row - 2]) << row;
    }
    // The German umlaut of the title is the panel's byte 148.
    EXPECT_EQ(sim.rowBytes(1).mid(1, 14), QByteArray("Sound vorh\x94ren"));

    // Playing, the timer writes the preview's time at column 17 of row 1.
    ASSERT_TRUE(LMA__Channel_Play(kPreviewChannel, true, false));
    ASSERT_TRUE(LMA__Channel_SetPositionInSec(kPreviewChannel, 62));
    panel.DM500PlayTimerTick();
    sent();
    EXPECT_EQ(sim.text(17, 1, 8), QStringLiteral("00:01:02"));
    EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
}

namespace {

// A port that takes bytes at the panel's line rate: what is written waits until the test
// drains it into the simulator, and drained follows when the last byte has gone.
class PacedPort final : public serial::Port
{
public:
    explicit PacedPort(Ld1Simulator &sim) : m_sim(sim) {}
    QString open(const QString &, const QString &) override { return {}; }
    void close() override {}
    bool isOpen() const override { return true; }
    QString device() const override { return QStringLiteral("paced"); }
    bool write(const QByteArray &bytes) override
    {
        m_waiting += bytes;
        written += bytes.size();
        maxUnsent = std::max<qint64>(maxUnsent, m_waiting.size());
        return true;
    }
    QByteArray readAll() override { return {}; }
    bool clearToSend() const override { return true; }
    qint64 unsentBytes() const override { return m_waiting.size(); }
    // The line's bytes for ms milliseconds at 19200 baud.
    void drain(int ms)
    {
        m_credit += double(ms) * ld1::kLineBytesPerSecond / 1000.0;
        const int n = std::min(int(m_credit), int(m_waiting.size()));
        if (n == 0)
            return;
        m_credit -= n;
        m_sim.feed(m_waiting.left(n));
        m_waiting.remove(0, n);
        if (m_waiting.isEmpty())
            emit drained();
    }

    qint64 written = 0;
    qint64 maxUnsent = 0;

private:
    Ld1Simulator &m_sim;
    QByteArray m_waiting;
    double m_credit = 0;
};

// Takes every write at once into its simulator.
class InstantPort final : public serial::Port
{
public:
    explicit InstantPort(Ld1Simulator &sim) : m_sim(sim) {}
    QString open(const QString &, const QString &) override { return {}; }
    void close() override {}
    bool isOpen() const override { return true; }
    QString device() const override { return QStringLiteral("instant"); }
    bool write(const QByteArray &bytes) override
    {
        m_sim.feed(bytes);
        return true;
    }
    QByteArray readAll() override { return {}; }
    bool clearToSend() const override { return true; }

private:
    Ld1Simulator &m_sim;
};

} // namespace

// 32 channels looping two-second sounds in the 32-channel layout for a minute of show time:
// what the timers offer is far more than the line takes. The line never holds more than
// 100 ms of live bytes, the live bytes stay within three quarters of the line, and once it has
// drained the panel shows exactly what a line without limit shows.
TEST_F(Ld1Live, ALineThatCannotKeepUpGetsTheNewestValuesWithoutBacklogOrLostDraws)
{
    settingsStore().setFlag(SettingKey::DM500Progressbar, true);
    settingsStore().setFlag(SettingKey::DM500Countdown, true);
    setLayout(5);
    for (int c = 0; c < kChannelCount; ++c) {
        load(c, QStringLiteral("Loop %1").arg(c + 1), 2);
        ASSERT_TRUE(LMA__Channel_Play(c, true, true));
    }

    Ld1Simulator paced, truth;
    PacedPort line(paced);
    InstantPort free(truth);
    ld1::Panel reference;
    reference.setPort(&free);
    reference.output().live().setClock([t = qint64(0)]() mutable { return t += 1000; });
    panel.setPort(&line);
    qint64 now = 0;
    panel.output().live().setClock([&now] { return now; });

    auto both = [&](const std::function<void(ld1::Panel &)> &call) {
        call(panel);
        call(reference);
    };
    both([](ld1::Panel &p) {
        p.DM500InitDisplayMode();
        p.DM500DrawMainScreen();
    });
    // The first draw goes out before the show starts.
    for (; line.unsentBytes() > 0; now += 10)
        line.drain(10);
    line.maxUnsent = 0;
    const qint64 drawn = line.written;
    qint64 markBytes = 0;
    int flash = 1;
    for (now = 0; now < 60000; now += 10) {
        line.drain(10);
        // The queue's own timer, on this test's time.
        panel.output().live().flush();
        if (now % 1000 == 0) {
            for (int c = 0; c < kChannelCount; ++c)
                ASSERT_TRUE(LMA__Channel_SetPositionInSec(c, int((now / 1000 + c) % 2)));
            both([](ld1::Panel &p) { p.DM500PlayTimerTick(); });
        }
        if (now % 250 == 0) {
            if (flash == 1 || flash == 3) {
                for (int channel = 1; channel <= kChannelCount; ++channel)
                    both([&](ld1::Panel &p) { p.DM500FlashPlayState(channel, flash == 1); });
            }
            flash = flash == 4 ? 1 : flash + 1;
        }
        if (now == 30000) {
            // An operator's move mid-show: the mark goes to channel 20, in order.
            globals().CurrentChannel = 19;
            const qint64 before = line.written;
            both([](ld1::Panel &p) {
                p.DM500HighlightChannel(20);
                p.DM500DrawSelectionCursor();
            });
            markBytes = line.written - before;
        }
    }
    const qint64 live = line.written - drawn - markBytes;
    ASSERT_GT(markBytes, 0);
    EXPECT_LE(line.maxUnsent, ld1::kBacklogBytes + markBytes);
    EXPECT_LE(live, qint64(ld1::kLiveBytesPerSecond) * 60 + ld1::kBacklogBytes);
    EXPECT_LT(panel.output().live().writtenBytes(), panel.output().live().offeredBytes());

    // The line drains; the queue empties as the budget grows.
    for (int spare = 0; spare < 1000 && (line.unsentBytes() > 0 || panel.output().live().pending() > 0);
         ++spare, now += 10) {
        line.drain(10);
        panel.output().live().flush();
    }
    ASSERT_EQ(panel.output().live().pending(), 0);
    ASSERT_EQ(line.unsentBytes(), 0);
    for (int row = 1; row <= 8; ++row) {
        EXPECT_EQ(paced.rowText(row), truth.rowText(row)) << row;
        EXPECT_EQ(paced.reverseMap(1, row, 42), truth.reverseMap(1, row, 42)) << row;
    }
    EXPECT_TRUE(paced.errors().isEmpty()) << paced.errors().join('\n').toStdString();
    panel.setPort(port.get());
}

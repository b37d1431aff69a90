/*
 * Draws the two channel option pages and checks their rows on the simulator, or the exact writes
 * on a recording port. golden builds a full 42-column row, split into a 24-column left half and an
 * 18-column right half when a right text is given. The tests cover full draws against value-only
 * partial draws, single value lines, the device, volume and pan fields, and the option cursor.
 * They also cover German titles with the panel's umlaut codes and redrawing by screen number.
 */
#include "Ld1Fixture.h"
#include "core/ChannelModel.h"


#include <gtest/gtest.h>

// The channel option pages on the simulator (rows) and on a recording port (exact writes).
class Ld1OptionPages : public Ld1Screen
{
protected:
    QString row(int r) const { return sim.rowText(r); }
    // Example: golden("Loop : ON", "Autostart : ON") pads the left text to 24 columns and the
    // right text to 18.
    static QString golden(const QString &left, const QString &right = QString())
    {
        return right.isEmpty() ? left.leftJustified(42)
                               : left.leftJustified(24) + right.leftJustified(18);
    }
};

// Index 11 is channel 12: loop on, play group 3, everything else off and shown as "-".
TEST_F(Ld1OptionPages, PageOneShowsModesAndGroupsAndItsPartialDrawsRewriteTheNumber)
{
    // Channel 12: loop on, play group 3, no stop group.
    channelModel().modes[11].loop = true;
    channelModel().ChannelPlayGroup[11] = 3;
    channelModel().ChannelStopGroup[11] = 0;
    clearPanel();
    panel.DM500DrawChannelOptionsPage1(12, true);
    sent();
    // Page 1 is screen 21; page 2 below is screen 22.
    EXPECT_EQ(globals().DM500Screen, 21);
    EXPECT_EQ(panel.DM500LastScreen, 21);
    EXPECT_EQ(panel.DM500OptionsChannel, 12);
    EXPECT_EQ(row(1), golden(QStringLiteral("Options for channel 12 (Page 1)")));
    EXPECT_EQ(row(2), QString(42, QChar(0x2500)));
    EXPECT_EQ(row(3), golden("Restart         : - ", "Roll B/F   : - "));
    EXPECT_EQ(row(4), golden("Loop            : ON", "Autostart  : - "));
    EXPECT_EQ(row(5), golden("Pause           : - ", "Play Group : 3"));
    EXPECT_EQ(row(6), golden("Play while hold : - ", "Stop Group : -"));
    EXPECT_EQ(row(7), golden("Jump to next    : - "));
    EXPECT_EQ(row(8), golden(QString()));
    EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();

    // One line again after a change elsewhere.
    channelModel().modes[11].autostart = true;
    // Rewrites a single value; 7 selects the autostart value, whose row also holds Loop.
    panel.DM500DrawChannelOptionValues(12, 7);
    sent();
    EXPECT_EQ(row(4), golden("Loop            : ON", "Autostart  : ON"));

    // Channel 9 to 10 and back, values only: the number and a blank at column 21.
    struct Step
    {
        int channel;
        const char *written;
    };
    // A false second argument redraws values only. The trailing blank after "9" covers the second
    // digit left by "10".
    for (const Step s : {Step{9, "9 "}, Step{10, "10 "}, Step{9, "9 "}}) {
        panel.DM500DrawChannelOptionsPage1(s.channel, false);
        const QByteArray bytes = sent();
        EXPECT_TRUE(bytes.startsWith(QByteArray("\x1F\x24\x15\x01", 4) + "\x1F\x45" + '\0'
                                     + "\x1F\x72" + '\0' + s.written))
            << bytes.toHex(' ').toStdString();
        EXPECT_EQ(row(3), golden("Restart         : - ", "Roll B/F   : - "));
        EXPECT_EQ(panel.DM500OptionsChannel, s.channel);
    }
}

TEST_F(Ld1OptionPages, PageTwoShowsDeviceVolumeAndPanInTheirFields)
{
    // Index 4 is channel 5, drawn as page 2 of channel 5.
    ChannelAudioRecord &audio = lmaEngine().ChannelAudio[4];
    // A 33-character name; the device field from column 16 shows its first 27.
    audio.DeviceName = QStringLiteral("Front Of House Left Speaker Array");   // 33
    audio.Volume = 94;
    audio.Pan = 5;
    clearPanel();
    panel.DM500DrawChannelOptionsPage2(5, true);
    sent();
    EXPECT_EQ(globals().DM500Screen, 22);
    EXPECT_EQ(row(1), golden(QStringLiteral("Options for channel 5 (Page 2)")));
    // The option cursor stands in the label's last blank, on the line it was left on.
    EXPECT_EQ(sim.text(1, 3, 15), QStringLiteral("Output Device:>"));
    EXPECT_EQ(sim.text(16, 3, 27), audio.DeviceName.left(27));
    EXPECT_EQ(row(5), golden(QStringLiteral("Volume       : -6dB")));
    EXPECT_EQ(sim.text(1, 7, 36), QStringLiteral("Pan          : -----------\u2502---------"));

    // A short name covers the longer one; the volume's two blanks cover a longer text.
    struct Change
    {
        int which;
        const char *device;
        int volume;
        int pan;
        int row;
        QString shown;
    };
    // which selects the field to redraw: 1 device, 2 volume, 3 pan. Shorter texts are padded so
    // that they cover the longer text drawn before.
    const Change changes[] = {
        {1, "Monitor 30 Characters Long ABC", 94, 5, 3, QStringLiteral("Monitor 30 Characters Long ")},
        {1, "Stage", 94, 5, 3, QStringLiteral("Stage").leftJustified(27)},
        {2, "Stage", 0, 5, 5, QStringLiteral("-99dB  ")},
        {2, "Stage", 100, 5, 5, QStringLiteral("0dB    ")},
        {3, "Stage", 100, -95, 7, QStringLiteral("L--------------------")},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.shown.toStdString());
        audio.DeviceName = QLatin1String(c.device);
        audio.Volume = c.volume;
        audio.Pan = c.pan;
        panel.DM500DrawOptionsVolumePan(5, c.which);
        sent();
        EXPECT_EQ(sim.text(16, c.row, int(c.shown.size())), c.shown);
    }
    EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
}

TEST_F(Ld1OptionPages, TheOptionCursorGoesStraightToThePortWhenPageTwoOpensAgain)
{
    RecordingPort recording;
    recording.m_open = true;
    panel.setPort(&recording);
    // The cursor moves from option row 5 to row 7. The last seven writes blank the old place and
    // then draw the mark on the new row.
    panel.DM500OldOptionRow = 5;
    panel.DM500OptionRow = 7;
    panel.DM500DrawChannelOptionsPage2(1, true);
    const QByteArrayList tail = recording.writes.mid(recording.writes.size() - 7);
    const QByteArrayList expected = {
        QByteArray("\x1F\x72\x00", 3), QByteArray("\x1F\x24\x0F\x05", 4), QByteArray(" "),
        QByteArray("\x1B\x74\x01", 3), QByteArray("\x1F\x24\x0F\x07", 4), QByteArray("\xE8"),
        QByteArray("\x1B\x74\x00", 3)};
    EXPECT_EQ(tail, expected);

    // The cursor has no clear-to-send test; a closed port draws nothing and fails nothing.
    recording.writes.clear();
    // Even with clear-to-send false, the cursor writes exactly the same bytes.
    recording.cts = false;
    panel.DM500DrawOptionCursor();
    EXPECT_EQ(recording.writes, expected);
    recording.writes.clear();
    recording.m_open = false;
    panel.DM500DrawOptionCursor();
    EXPECT_TRUE(recording.writes.isEmpty());
    // Gives the panel back the fixture's own port for the following tests.
    panel.setPort(port.get());
}

TEST_F(Ld1OptionPages, GermanTitlesCarryThePanelsUmlautCodes)
{
    setLanguage("deutsch");
    lmaEngine().ChannelAudio[11].DeviceName = QStringLiteral("PA");
    struct Case
    {
        int page;
        QByteArray title;
    };
    // Each title must carry the umlaut as the panel's own byte, not as UTF-8.
    for (const Case &c : {Case{1, QByteArray("Einstellungen f\x81r Kanal 12 (Seite 1)")},
                          Case{2, QByteArray("Einstellungen f\x81r Kanal 12 (Seite 2)")}}) {
        SCOPED_TRACE(c.page);
        clearPanel();
        if (c.page == 1)
            panel.DM500DrawChannelOptionsPage1(12, true);
        else
            panel.DM500DrawChannelOptionsPage2(12, true);
        const QByteArray bytes = sent();
        EXPECT_TRUE(bytes.contains(c.title)) << bytes.toHex(' ').toStdString();
        if (c.page == 2)
            EXPECT_TRUE(bytes.contains(QByteArray("Ausgangsger\x84t: PA ")));
        else
            EXPECT_EQ(sim.text(19, 4, 2), QStringLiteral("- "));
        // The number of a partial draw stands right behind the German words.
        if (c.page == 1)
            panel.DM500DrawChannelOptionsPage1(7, false);
        else
            panel.DM500DrawChannelOptionsPage2(7, false);
        sent();
        // In German the partial draw's number starts at column 25, followed by blanks.
        EXPECT_EQ(sim.text(25, 1, 3), QStringLiteral("7  "));
    }
    // A mode that is on reads "AN".
    channelModel().modes[11].restart = true;
    // Value 1 is restart; when on, it reads "AN" in German.
    panel.DM500DrawChannelOptionValues(12, 1);
    sent();
    EXPECT_EQ(sim.text(1, 3, 20), QStringLiteral("Restart         : AN"));
}

TEST_F(Ld1OptionPages, RedrawBringsBackThePageOfTheSelectedChannel)
{
    // Zero-based 30 is channel 31, which both option screens must show.
    globals().CurrentChannel = 30;
    for (const int screen : {21, 22}) {
        clearPanel();
        panel.DM500RedrawScreen(screen);
        sent();
        EXPECT_EQ(globals().DM500Screen, screen);
        EXPECT_EQ(panel.DM500OptionsChannel, 31);
        EXPECT_EQ(sim.rowText(1).trimmed(),
                  QStringLiteral("Options for channel 31 (Page %1)").arg(screen - 20));
    }
    // Screens that are not drawn again leave the panel alone.
    for (const int screen : {7, 8, 9, 12, 13, 100}) {
        panel.DM500RedrawScreen(screen);
        EXPECT_TRUE(silent());
    }
}

/*
 * Tests the audio and output-device option pages, and the interface page's countdown switch,
 * against the engine fixture. Each test opens one page frame and drives its controls with
 * simulated mouse and key input. It then checks the settings store, the settings file, the engine
 * record, the scripted message boxes and the views recorded through the seams. PageViews stands in
 * for both the view and media-tool seams in every test; DurationRecorder replaces the main window
 * in one test only. Settings written to the file before a test take effect only when
 * LoadRegistrySettings runs.
 */
#include "EngineFixture.h"
#include "OverviewCells.h"

#include "audio/AudioPages.h"
#include "core/ChannelModel.h"
#include "core/Options.h"
#include "core/SettingsFile.h"
#include "core/ShowEvents.h"
#include "core/seams/MediaToolsSeam.h"
#include "core/seams/ViewsSeam.h"
#include "support/MovedPosition.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

namespace {

using K = SettingKey;

// The views the pages reach: time panels, overview cells, the FTP window's level.
class PageViews final : public ViewsSeam, public MediaToolsSeam
{
public:
    // Maps {channel, overview column} to the text last shown there; tests compare the whole map or
    // its size, so any extra cell written makes them fail.
    QMap<QPair<int, int>, QString> cells;
    // Every level handed to setPreviewLevel, appended in order; tests read the last one.
    QList<int> previewLevels;
    void setPreviewLevel(int volume) override { previewLevels << volume; }
    PageViews()
    {
        followOverviewCells(m_following, cells);
        // The row-position follower writes into the same cells map, so a duration shown on a row
        // also lands here as an overview cell.
        followRowPosition(m_following, {cells});
    }

private:
    QObject m_following; // the connections to the show's changes, as long as the views
};

// Stands in for the main window and keeps, per channel, the last position and duration texts
// reported by followMovedPosition.
class DurationRecorder final : public MainWindowSeam
{
public:
    QMap<int, QString> position;
    QMap<int, QString> duration;
    DurationRecorder()
    {
        followMovedPosition(m_following,
                            [this](int c, const QString &pos, const QString &dur) {
                                // A null string means that part was not reported, so it is skipped
                                // rather than stored as empty.
                                if (!pos.isNull())
                                    position[c] = pos;
                                if (!dur.isNull())
                                    duration[c] = dur;
                            },
                            {});
    }

private:
    QObject m_following;   // the connections to the show's changes, as long as the recorder
};

class AudioPagesTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The casts choose which seam install takes the object, since PageViews derives from both
        // seams.
        seams().install(static_cast<ViewsSeam *>(&views));
        seams().install(static_cast<MediaToolsSeam *>(&views));
        // The pages are added only after both recording seams are installed.
        addAudioPages();
    }
    void TearDown() override
    {
        // The options are unloaded first, and the seams are cleared afterwards in the reverse of
        // SetUp's order.
        unloadOptions();
        seams().install(static_cast<ViewsSeam *>(nullptr));
        seams().install(static_cast<MediaToolsSeam *>(nullptr));
        EngineTest::TearDown();
    }
    // Shows the dialog with every option frame hidden except the named one, and returns the
    // dialog.
    Options *open(const char *frame)
    {
        Options *options = optionsDialog();
        options->show();
        options->HideAllOptionFrames();
        options->pageFrame(QLatin1String(frame))->setVisible(true);
        return options;
    }
    template<typename T>
    T *control(const char *name) const
    {
        // Searches the loaded options by object name; a missing control is reported with its name,
        // but null is still returned to the caller.
        T *widget = loadedOptions()->findChild<T *>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Near the left edge: a check box or option button takes clicks on its box and caption only.
    void click(const char *name)
    {
        QWidget *widget = control<QWidget>(name);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, widget->height() / 2));
    }
    std::optional<QString> stored(K key) const
    {
        // Reads the key straight from the settings file under its section and name, so it checks
        // what was written out, not the store's in-memory value.
        const SettingInfo &info = settingInfo(key);
        return SettingsFile().read(sectionName(info.section), info.name);
    }
    void writeSetting(const char *name, const char *text)
    {
        SettingsFile file;
        file.write(QStringLiteral("User"), QLatin1String(name), QLatin1String(text));
        // ASSERT_TRUE in a void helper ends only this helper, not the calling test.
        ASSERT_TRUE(file.flush());
    }

    PageViews views;
};

// A first start (nothing stored) shows 44.1 KHz chosen, the rate the devices are asked for.
TEST_F(AudioPagesTest, AFirstStartShows441KHzChosen)
{
    // The page is already shown when the store resets and loads, so these steps must update the
    // visible options.
    open("frmOptionsAudio");
    settingsStore().resetToDefaults();
    settingsStore().LoadRegistrySettings();
    // Of the four rate options, only option 0 (44.1 KHz) may be checked.
    for (int option = 0; option < 4; ++option) {
        const auto name = QStringLiteral("opt_SampleRate_%1").arg(option).toLatin1();
        EXPECT_EQ(control<QRadioButton>(name.constData())->isChecked(), option == 0)
            << name.constData();
    }
    startWithOneDevice();
    EXPECT_EQ(lmaEngine().SampleRate, 44100);
}

// A stored rate that no option names (0 asks each device for its own) is what the devices are
// asked for, and the page shows no option chosen, also where one was chosen before the load.
TEST_F(AudioPagesTest, AStoredRateNoOptionNamesShowsNoneChosen)
{
    writeSetting("SampleRate", "0");
    open("frmOptionsAudio");
    settingsStore().resetToDefaults();
    // After the reset the default option 0 is checked; the load below must clear it.
    ASSERT_TRUE(control<QRadioButton>("opt_SampleRate_0")->isChecked());
    settingsStore().LoadRegistrySettings();
    for (int option = 0; option < 4; ++option) {
        const auto name = QStringLiteral("opt_SampleRate_%1").arg(option).toLatin1();
        EXPECT_FALSE(control<QRadioButton>(name.constData())->isChecked()) << name.constData();
    }
    startWithOneDevice();
    EXPECT_EQ(lmaEngine().SampleRate, 0);
    // The operator's click still chooses, and the choice shows alone.
    click("opt_SampleRate_1");
    // Option 1 stands for 48000.
    EXPECT_EQ(lmaEngine().SampleRate, 48000);
    EXPECT_TRUE(control<QRadioButton>("opt_SampleRate_1")->isChecked());
    EXPECT_FALSE(control<QRadioButton>("opt_SampleRate_0")->isChecked());
}

// Values loaded from the file check their options without any message, while each mouse click
// stores its value and raises exactly one exclamation warning.
TEST_F(AudioPagesTest, LoaderAppliesSilentlyAndTheMouseWarns)
{
    writeSetting("SampleRate", "48000");
    writeSetting("BitResolution", "32");
    open("frmOptionsAudio");
    settingsStore().LoadRegistrySettings();
    EXPECT_TRUE(control<QRadioButton>("opt_SampleRate_1")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("opt_BitResolution_1")->isChecked());
    EXPECT_TRUE(ui.messages.empty());

    struct Case
    {
        const char *option;
        K key;
        int value;
        const char *title;
        const char *text;
    };
    const Case cases[] = {
        {"opt_SampleRate_3", K::SampleRate, 192000, "Playback Sample Rate",
         "You must restart Lumora for the changes to take effect!"},
        {"opt_SampleRate_0", K::SampleRate, 44100, "Playback Sample Rate",
         "You must restart Lumora for the changes to take effect!"},
        {"opt_BitResolution_0", K::BitResolution, 16, "Internal Bit Resolution",
         "You must reload your sounds for the changes to take effect!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.option);
        // The messages are cleared for each case, so the count of one belongs to this click alone.
        ui.messages.clear();
        click(c.option);
        EXPECT_EQ(settingsStore().number(c.key), c.value);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].title, QLatin1String(c.title));
        EXPECT_EQ(ui.messages[0].text, QLatin1String(c.text));
        EXPECT_EQ(ui.messages[0].icon, ui::Icon::Exclamation);
    }
    // The engine follows the store from its start on.
    startWithOneDevice();
    click("opt_SampleRate_2");
    // Once the engine has started, option 2 reaches its rate as 96000 at once.
    EXPECT_EQ(lmaEngine().SampleRate, 96000);
}

TEST_F(AudioPagesTest, SetBufferSizeTellsEveryListedDeviceOnce)
{
    lib->addDevice(1, "Card A");
    // Only three of the four devices are listed, so DeviceCount is 3 and the set-buffer line is
    // expected three times.
    lib->addDevice(2, "Primary Sound Driver (emulated)");   // not listed
    lib->addDevice(3, "Card B");
    lib->addDevice(4, "Card C");
    LMA__Start();
    ASSERT_EQ(lmaEngine().DeviceCount, 3);
    open("frmOptionsAudio");
    // Lines logged during the start are dropped, so the filter below counts only what the Set
    // click logs.
    clearLines();
    auto *spin = control<QSpinBox>("updBufferSize");
    EXPECT_EQ(control<QLabel>("lblBufferSize")->text(), QStringLiteral("500 msec."));
    // One up step moves the spin box from 500 to 550, and the label follows at once.
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(control<QLabel>("lblBufferSize")->text(), QStringLiteral("550 msec."));
    EXPECT_EQ(settingsStore().number(K::BufferSize), 500);   // only Set takes it

    click("cmdSetBufferSize");
    EXPECT_EQ(lines().filter("LMA: Setting buffer size to 550ms...").size(), 3);
    // The library receives the new length as well as the engine record and the file.
    EXPECT_EQ(lib->bufferLength_, 550);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Set Buffer size"));
    EXPECT_EQ(ui.messages[0].icon, ui::Icon::Information);
    EXPECT_EQ(stored(K::BufferSize), QStringLiteral("550"));
    EXPECT_EQ(lmaEngine().BufferSize, 550);

    // A single up step of the preload box ends at 1000, which Set then stores and hands to the
    // engine.
    QTest::keyClick(control<QSpinBox>("updPreloadSize"), Qt::Key_Up);
    click("cmdSetPreloadSize");
    EXPECT_EQ(stored(K::PreBufferSize), QStringLiteral("1000"));
    EXPECT_EQ(lmaEngine().PreBufferSize, 1000);
    EXPECT_EQ(ui.messages.back().title, QStringLiteral("Set Preload size"));
}

TEST_F(AudioPagesTest, DefaultVolumeGoesToAllChannelsWhenConfirmed)
{
    startWithOneDevice();
    const QString path = QString::fromStdString(addFile("/s/a.wav"));
    ASSERT_TRUE(LMA__Channel_Load_Sound(3, path));
    channelModel().ChannelLoaded[3] = true;
    open("frmOptionsAudio");
    auto *spin = control<QSpinBox>("updDefaultVolume");
    // The spin box takes key clicks only while it has focus; 20 down steps bring the label to -20
    // dB.
    spin->setFocus();
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(control<QLabel>("lblDefaultVolume")->text(), QStringLiteral("-20 dB"));

    // The queued No answers the first confirmation, so channel 0 keeps its level of 94.
    ui.answers.push_back(ui::Answer::No);
    click("btnDefaultVolume");
    EXPECT_EQ(lmaEngine().ChannelAudio[0].Volume, 94);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Set the level of all 32 channels to -20 dB"));
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Default Level"));

    // On the second click no No is queued, and every channel takes the level 80 that the -20 dB
    // label stands for.
    click("btnDefaultVolume");
    for (int c = 0; c < kChannelCount; ++c)
        EXPECT_EQ(lmaEngine().ChannelAudio[c].Volume, 80) << c;
    // Only channel 3 has a stream, so the stream check and the single overview cell both refer to
    // it.
    EXPECT_EQ(fakeStream(3).attributes.volume, 80.0f);
    EXPECT_EQ(views.cells.size(), 1);
    EXPECT_EQ(views.cells.value({3, OverviewColVolume}), QStringLiteral("-20dB"));
}

TEST_F(AudioPagesTest, OnlyAPickFromThePreviewListMovesThePreview)
{
    lib->addDevice(1, "Speakers");
    lib->addDevice(2, "Headphones");
    // Entries that differ only in case stay separate, so the list holds 3.
    lib->addDevice(3, "headphones");
    LMA__Start();
    settingsStore().setText(K::PreviewDevice, QStringLiteral("Speakers"));
    open("frmOptionsOutputDevices");
    // The preview channel is pointed at Speakers after the page opens, so any later move away from
    // it shows in the record.
    lmaEngine().ChannelAudio[kPreviewChannel].DeviceName = QStringLiteral("Speakers");
    lmaEngine().ChannelAudio[kPreviewChannel].Device = 1;
    auto *list = control<QComboBox>("cmbPreviewOutputDevice");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentText(), QStringLiteral("Speakers"));

    // Opened and closed again: nothing moves.
    list->showPopup();
    list->hidePopup();
    // Code selecting an entry moves nothing either.
    settingsStore().setText(K::PreviewDevice, QStringLiteral("headphones"));
    EXPECT_EQ(list->currentText(), QStringLiteral("headphones"));
    EXPECT_EQ(lmaEngine().ChannelAudio[kPreviewChannel].DeviceName, QStringLiteral("Speakers"));

    list->setFocus();
    // From "headphones" at index 2, Up selects "Headphones" at index 1, which is device 2.
    QTest::keyClick(list, Qt::Key_Up);   // the operator picks the entry above
    EXPECT_EQ(lmaEngine().ChannelAudio[kPreviewChannel].DeviceName, QStringLiteral("Headphones"));
    EXPECT_EQ(lmaEngine().ChannelAudio[kPreviewChannel].Device, 2);
    EXPECT_EQ(settingsStore().text(K::PreviewDevice), QStringLiteral("Headphones"));
}

TEST_F(AudioPagesTest, PreviewLevelReachesChannelTextAndFtpWindow)
{
    startWithOneDevice();
    open("frmOptionsOutputDevices");
    struct Case
    {
        int level;
        const char *text;
    };
    // Both 0 and 1 read -99dB; 94 reads -6dB and 100 reads 0dB.
    const Case cases[] = {{0, "-99dB"}, {100, "0dB"}, {94, "-6dB"}, {1, "-99dB"}};
    auto *spin = control<QSpinBox>("updPreviewOutputVolume");
    for (const Case &c : cases) {
        spin->setFocus();
        // Selecting the editor's text makes the typed digits replace the old value instead of
        // being appended.
        spin->findChild<QLineEdit *>()->selectAll();
        QTest::keyClicks(spin, QString::number(c.level));
        QTest::keyClick(spin, Qt::Key_Enter);
        EXPECT_EQ(lmaEngine().ChannelAudio[kPreviewChannel].Volume, c.level);
        EXPECT_EQ(control<QLineEdit>("txtPreviewOutputVolume")->text(), QLatin1String(c.text));
        EXPECT_EQ(views.previewLevels.value(views.previewLevels.size() - 1), c.level);
    }
}

TEST_F(AudioPagesTest, DeviceListSwitchesWarnOnTheMouseOnly)
{
    open("frmOptionsOutputDevices");
    // A change made in code raises no message; only the clicks below warn, once each.
    settingsStore().setFlag(K::FirstPairOnly, true);
    EXPECT_TRUE(ui.messages.empty());
    click("chkFirstPairOnly");
    EXPECT_FALSE(settingsStore().flag(K::FirstPairOnly));
    click("chkDontListEmulated");
    EXPECT_FALSE(settingsStore().flag(K::NoEmulatedDevices));
    ASSERT_EQ(ui.messages.size(), 2u);
    for (const ui::Message &m : ui.messages) {
        EXPECT_EQ(m.title, QStringLiteral("Sound Devices"));
        EXPECT_EQ(m.text, QStringLiteral("You must restart Lumora for the changes to take effect!"));
    }
    // The option button sets its flag; the message count is not checked again after this click.
    click("optAudioDeviceSelection_1");
    EXPECT_TRUE(settingsStore().flag(K::AudioDeviceSelection));
}

TEST_F(AudioPagesTest, CountdownOffShowsTheFullLengthOfLoadedChannels)
{
    startWithOneDevice();
    DurationRecorder strip;
    // The local recorder replaces the main window seam and is destroyed when the test ends, so the
    // fixture's main window is put back at the end.
    seams().install(&strip);
    // The length is 125 * 44100 frames, which at 44.1 kHz is 125 s and is shown as 00:02:05.
    const QString path = QString::fromStdString(addFile("/s/long.wav", 2, 125 * 44100));
    ASSERT_TRUE(LMA__Channel_Load_Sound(2, path));
    channelModel().ChannelLoaded[2] = true;
    open("frmOptionsInterface");
    auto *countdown = control<QCheckBox>("chkShowCountdown");

    click("chkShowCountdown");
    EXPECT_TRUE(settingsStore().flag(SettingKey::CountDown));
    // Turning the countdown on reports no duration at all.
    EXPECT_TRUE(strip.duration.isEmpty());
    click("chkShowCountdown");
    EXPECT_FALSE(countdown->isChecked());
    EXPECT_FALSE(settingsStore().flag(SettingKey::CountDown));
    // Turning it off reports the full length for the loaded channel 2 only, with no position and
    // exactly one overview cell.
    EXPECT_EQ(strip.duration, (QMap<int, QString>{{2, QStringLiteral("00:02:05")}}));
    EXPECT_TRUE(strip.position.isEmpty());
    EXPECT_EQ(views.cells, (QMap<QPair<int, int>, QString>{
                               {{2, OverviewColDuration}, QStringLiteral("00:02:05")}}));
    seams().install(&mainWindow);
}

} // namespace

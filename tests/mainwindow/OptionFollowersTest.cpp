/*
 * Tests that the main window follows option changes: play button colours, whether sound lists show
 * paths or names, the strip caption and the log tab's text in the chosen language, and moving a
 * playing sound through the Locate dialog. Each test changes a value in the settings store on the
 * MainRoad fixture's form, then reads the panel widgets. Only the language case calls
 * SetLanguageCaptions itself; the other changes show in the widgets with no further call. The
 * fixture unloads the Locate dialog before the base teardown.
 */
#include "core/ChannelModel.h"
#include "support/MainRoadFixture.h"

#include "audio/Locate.h"
#include "core/SettingsStore.h"
#include "language/LanguageLayer.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

using K = SettingKey;

class OptionFollowers : public MainRoad
{
protected:
    void TearDown() override
    {
        // Unloads the Locate dialog the double-click test opens, before MainRoad tears down the
        // form.
        unloadLocate();
        MainRoad::TearDown();
    }
};

TEST_F(OptionFollowers, ButtonColoursOfTheSettingsPaintEveryChannelAtOnce)
{
    // The text colour of the load at start meets buttons not painted yet.
    settingsStore().setColour(K::ButtonColorText, QColor(0, 0, 255));
    // Channel 9 has never been painted, so it shows the stop colour while its text already wears
    // the new blue.
    EXPECT_EQ(form->playButtonColour(9), settingsStore().colour(K::ButtonColorStopNew));
    EXPECT_EQ(form->panel(9).cmdPlay->property("textColour").value<QColor>(), QColor(0, 0, 255));

    // Channel 5 is painted as playing, yet the new stop colour reaches it along with every other
    // channel.
    form->PlayButtonColorON(5);
    settingsStore().setColour(K::ButtonColorStopNew, QColor(10, 20, 30));
    for (int c = 0; c < kChannelCount; ++c)
        EXPECT_EQ(form->playButtonColour(c), QColor(10, 20, 30)) << c;   // the playing one too

    // Painted as playing again, so channel 5 shows the play colour when it is checked below.
    form->PlayButtonColorON(5);
    settingsStore().setColour(K::ButtonColorText, QColor(255, 0, 0));
    // The first channel, the playing one and the last one all take the new text colour.
    for (int c : {0, 5, 31}) {
        EXPECT_EQ(form->panel(c).cmdPlay->property("textColour").value<QColor>(), QColor(255, 0, 0)) << c;
    }
    // A text colour change leaves the background alone: channel 5 still shows the play colour.
    EXPECT_EQ(form->playButtonColour(5), settingsStore().colour(K::ButtonColorPlayNew));
    // A painter keeps the text colour.
    form->PlayButtonColorOFF(7);
    EXPECT_EQ(form->panel(7).cmdPlay->property("textColour").value<QColor>(), QColor(255, 0, 0));
}

TEST_F(OptionFollowers, SoundListsShowPathsOrNamesAsTheSettingSays)
{
    // Two paths in one folder, so a name-only list differs from a path list in folder and
    // extension.
    const QStringList paths{"/Shows/Act 1/Rain.wav", "/Shows/Act 1/Wind.mp3"};
    for (int c : {0, 31}) {
        setRows(c, paths);
        // The model row is set first and soundListChanged carries it to the widget; both channels
        // must keep row 1 through each switch.
        channelModel().lstSoundlist[c].ListIndex = 1;
        form->soundListChanged(c);
    }
    // With ShowPaths on, each row shows its full path, e.g. "/Shows/Act 1/Rain.wav".
    settingsStore().setFlag(K::ShowPaths, true);
    for (int c : {0, 31}) {
        EXPECT_EQ(form->panel(c).lstSoundlist->item(0)->text(), paths[0]);
        EXPECT_EQ(form->panel(c).lstSoundlist->currentRow(), 1);
    }
    settingsStore().setFlag(K::ShowPaths, false);
    // With it off, "Wind.mp3" is shown as "Wind", without folder or extension, and the selection
    // stays on row 1.
    EXPECT_EQ(form->panel(31).lstSoundlist->item(1)->text(), QStringLiteral("Wind"));
    EXPECT_EQ(form->panel(31).lstSoundlist->currentRow(), 1);
}

TEST_F(OptionFollowers, LanguageAndLoggingRenameStripAndLogTab)
{
    struct Case
    {
        const char *language;
        int channel;
        bool logging;
        const char *strip;
        const char *tab;
    };
    // The strip caption carries the 1-based channel number padded to two places ("Kanal  1",
    // "Kanal 12"); tab 4 says whether logging is on, in the current language.
    const Case cases[] = {
        {"deutsch", 0, false, "Kanal  1", "Log"},
        {"deutsch", 11, true, "Kanal 12", "Log (aktiviert)"},
        {"english", 4, true, "Channel  5", "Log (active)"},
        {"english", 4, false, "Channel  5", "Log"},
    };
    auto *logSwitch = form->findChild<QCheckBox *>(QStringLiteral("chkLogEnable"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.strip);
        // The channel spin box is 1-based: channel 11 is set as 12.
        form->strip().updChannelSelect->setValue(c.channel + 1);
        settingsStore().setFlag(K::Logging, c.logging);
        settingsStore().setText(K::Language, QLatin1String(c.language));
        languageLayer().SetLanguageCaptions();   // as the language option does
        EXPECT_EQ(form->strip().frmSoundOptions->text(), QLatin1String(c.strip));
        EXPECT_EQ(form->channelTabs()->tabText(4), QLatin1String(c.tab));
        // The log list's check box follows the Logging flag in either direction.
        EXPECT_EQ(logSwitch->isChecked(), c.logging);
    }
    // The log list's own switch sets the one setting.
    form->show();
    form->channelTabs()->setCurrentIndex(4);
    QTest::mouseClick(logSwitch, Qt::LeftButton, {}, QPoint(6, logSwitch->height() / 2));
    // The last case left logging off in English, so the click turns it on and the tab reads "Log
    // (active)".
    EXPECT_TRUE(settingsStore().flag(K::Logging));
    EXPECT_EQ(form->channelTabs()->tabText(4), QStringLiteral("Log (active)"));
}

TEST_F(OptionFollowers, DoubleClickOnTheElapsedTimeMovesThePlayingSound)
{
    // A four-second sound, so the position slider's value at 2 s can be checked as half its
    // length.
    const QString path = sound("long.wav", 4 * kRate);
    setRows(0, {path});
    pick(0, 0);
    ASSERT_TRUE(channelModel().ChannelLoaded[0]);
    // The spin box points at channel 3, yet the double-click below makes channel 0 current.
    form->strip().updChannelSelect->setValue(3);
    // Mouse down then up with button 1 starts channel 0 playing.
    form->cmdPlay_MouseDown(0, 1);
    form->cmdPlay_MouseUp(0, 1);
    ASSERT_TRUE(LMA__Channel_IsPlaying(0));
    form->show();
    form->channelTabs()->setCurrentIndex(0);

    QTest::mouseDClick(form->panel(0).pnlPos, Qt::LeftButton);
    EXPECT_EQ(globals().CurrentChannel, 0);
    Locate *dialog = locateDialog();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Channel 1"));
    // Six digits typed into the time field give 2 s.
    QTest::keyClicks(dialog->TimeInput, QStringLiteral("000002"));
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);

    EXPECT_TRUE(dialog->isHidden());
    EXPECT_EQ(LMA__Channel_GetPositionInSec(0), 2);
    EXPECT_TRUE(LMA__Channel_IsPlaying(0));
    EXPECT_EQ(form->panel(0).pnlPos->text(), QStringLiteral("00:00:02"));
    // Two of four seconds is half the sound, shown by the slider as 50.
    EXPECT_EQ(form->panel(0).sldPosition->value(), 50);
}

} // namespace

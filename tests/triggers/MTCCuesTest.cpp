/*
 * Tests the MTC cue editor window through its spin arrows, typed fields and buttons, on top of the
 * time-code fixture. Each test checks the cue arrays in globals().triggers, the overview start and
 * stop cells, and the cue labels kept by the fixture's window. Cues are frame counts at
 * MTCFrameRate; for example, 25 × 3723 + 4 at 25 fps is 3723 s plus 4 frames, which shows as
 * 01:02:03:04. The editor helper selects a channel and sends a window activation so the form takes
 * that channel. The activeEditor helper also shows and activates the window so key focus behaves
 * as it does for the operator.
 */
#include "TimeCodeFixture.h"

#include "core/ChannelModel.h"
#include "core/seams/TriggersSeam.h"
#include "language/LanguageLayer.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

// The cue editor driven through its controls.
namespace {

class MTCCuesWindow : public TimeCodeTest
{
protected:
    MTCCues &editor(int channel)
    {
        // The form takes its channel from CurrentChannel when it receives the activation event; it
        // does not need to be shown.
        globals().CurrentChannel = channel;
        MTCCues &w = mtcCuesForm();
        QEvent activation(QEvent::WindowActivate);
        QApplication::sendEvent(&w, &activation);
        return w;
    }
    // The window shown and active, so focus moves as it does for the operator.
    MTCCues &activeEditor(int channel)
    {
        MTCCues &w = editor(channel);
        w.show();
        w.activateWindow();
        // Focus checks need a truly active window. A timeout is recorded here and the test goes
        // on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }
    template<typename T>
    static T *child(MTCCues &w, const QString &name)
    {
        T *found = w.findChild<T *>(name);
        // A missing control is recorded as a failure with its object name.
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    static QString fields(MTCCues &w, const char *cue)
    {
        QStringList texts;
        // The field texts are read in the order hours, minutes, seconds, frames. For example, 25 ×
        // 61 at 25 fps reads "0 1 1 0".
        for (const char *part : {"Hour", "Min", "Sec", "Frame"})
            texts << child<QLineEdit>(w, QStringLiteral("txt%1%2").arg(cue, part))->text();
        return texts.join(QLatin1Char(' '));
    }
    static void step(MTCCues &w, const QString &spinner, bool up)
    {
        auto *spin = child<QAbstractSpinBox>(w, spinner);
        // The points are 5 px from the right edge and 4 px from the top or bottom, over the up or
        // down arrow. A press and a release make one step.
        const QPoint arrow(spin->width() - 5, up ? 4 : spin->height() - 4);
        QTest::mousePress(spin, Qt::LeftButton, {}, arrow);
        QTest::mouseRelease(spin, Qt::LeftButton, {}, arrow);
    }
    static void click(MTCCues &w, const QString &button)
    {
        QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton);
    }
    QString startCell(int c) const { return overview.cell(c, OverviewColMTCStart); }
    QString stopCell(int c) const { return overview.cell(c, OverviewColMTCStop); }
    // Channel c playing, started by time code.
    void startedByTimeCode(int c)
    {
        // The start cue is 250 frames, and a time code of 260 lies past it, so the channel starts.
        cued(c, 250);
        Process_MTC_Cues(260);
        ASSERT_TRUE(started(c));
    }
};

TEST_F(MTCCuesWindow, SpinStepsGoRoundAtTwentyFourHoursAtTheRate)
{
    struct Case { int rate; const char *spinner; bool up; long from; const char *fields;
                  const char *text; };
    // Stepping past the day's end wraps to the other bound. The last frame of the day is 86400 ×
    // 25 − 1. A step down from 0 gives frame rate − 1 frames, for example 23 at 24 fps. A step up
    // in hours from 23:30 gives 0, not 00:30.
    const Case cases[] = {
        {25, "updStartFrame", true, 86400L * 25 - 1, "0 0 0 0", "00:00:00:00"},
        {25, "updStartFrame", false, 0, "23 59 59 24", "23:59:59:24"},
        {30, "updStartFrame", false, 0, "23 59 59 29", "23:59:59:29"},
        {24, "updStartFrame", false, 0, "23 59 59 23", "23:59:59:23"},
        {25, "updStartHour", true, 25L * (23 * 3600 + 1800), "0 0 0 0", "00:00:00:00"},
        {25, "updStartHour", false, 25L * 1800, "23 59 59 24", "23:59:59:24"},
        {25, "updStartSec", true, 25L * 3605 + 7, "1 0 6 7", "01:00:06:07"},
        {30, "updStartMin", true, 30L * 60 * 9, "0 10 0 0", "00:10:00:00"},
    };
    MTCCues &w = editor(4);
    for (const Case &t : cases) {
        SCOPED_TRACE(std::string(t.spinner) + " " + t.text);
        // The rate is set for each case before the step, so the wrap and the display follow that
        // rate.
        globals().triggers.MTCFrameRate = std::uint8_t(t.rate);
        globals().triggers.MTCStartCue[4] = t.from;
        step(w, QString::fromLatin1(t.spinner), t.up);
        EXPECT_EQ(fields(w, "Start"), t.fields);
        EXPECT_EQ(startCell(4), t.text);
        EXPECT_EQ(window.labels.value(4), QStringLiteral("Cue: ") + t.text);
    }

    // The stop cue has its cell only.
    globals().triggers.MTCFrameRate = 25;
    window.labels.clear();
    step(w, QStringLiteral("updStopSec"), true);
    // One second up from 0 at 25 fps is 25 frames.
    EXPECT_EQ(globals().triggers.MTCStopCue[4], 25);
    EXPECT_EQ(fields(w, "Stop"), "0 0 1 0");
    EXPECT_EQ(stopCell(4), "00:00:01:00");
    // The label shows only the start cue, so a stop-cue change leaves the labels empty.
    EXPECT_TRUE(window.labels.isEmpty());
}

TEST_F(MTCCuesWindow, TypedFieldsMakeTheCueThroughTheKeyFilter)
{
    MTCCues &w = activeEditor(2);
    auto *seconds = child<QLineEdit>(w, QStringLiteral("txtStartSec"));
    auto *frames = child<QLineEdit>(w, QStringLiteral("txtStartFrame"));
    auto *stopHours = child<QLineEdit>(w, QStringLiteral("txtStopHour"));

    // Digits pass, other characters are dropped, two characters at most.
    seconds->setFocus();
    seconds->selectAll();
    // The text is filtered key by key: x, - and the space are dropped, and two digits fill the
    // field.
    QTest::keyClicks(seconds, QStringLiteral("1x-5 7"));
    EXPECT_EQ(seconds->text(), "15");
    // Enter moves on within the group: seconds to frames.
    QTest::keyClick(seconds, Qt::Key_Return);
    EXPECT_TRUE(frames->hasFocus());
    // 15 s at 25 fps is 375 frames.
    EXPECT_EQ(globals().triggers.MTCStartCue[2], 15 * 25);
    EXPECT_EQ(window.labels.value(2), "Cue: 00:00:15:00");
    EXPECT_EQ(startCell(2), "00:00:15:00");

    // 30 frames at 25 fps: the focus goes back, the cue counts them on.
    frames->selectAll();
    QTest::keyClicks(frames, QStringLiteral("30"));
    // Leaving the field commits it. Thirty frames is more than a 25 fps second, so the focus is
    // sent back to the field.
    stopHours->setFocus();
    QCoreApplication::processEvents();
    // The text stays "30", while the cue counts the frames on: 375 + 30 = 405, which is 16 s and 5
    // frames.
    EXPECT_TRUE(frames->hasFocus());
    EXPECT_EQ(frames->text(), "30");
    EXPECT_EQ(globals().triggers.MTCStartCue[2], 15 * 25 + 30);
    EXPECT_EQ(window.labels.value(2), "Cue: 00:00:16:05");

    // An emptied field reads 0 and shows it; the frames field wraps to the hours field.
    frames->selectAll();
    // The field is emptied and confirmed with Enter; the empty text is taken as 0.
    QTest::keyClick(frames, Qt::Key_Backspace);
    QTest::keyClick(frames, Qt::Key_Enter);
    // Enter in the last field of the group wraps to that group's hours field.
    EXPECT_TRUE(child<QLineEdit>(w, QStringLiteral("txtStartHour"))->hasFocus());
    EXPECT_EQ(frames->text(), "0");
    EXPECT_EQ(globals().triggers.MTCStartCue[2], 15 * 25);
}

TEST_F(MTCCuesWindow, ThePlayGroupFollowsStepsCapturesAndResetsButNotTypingOrPaste)
{
    // Channels 3, 7 and 20 in play group 2.
    for (int c : {2, 6, 19})
        channelModel().ChannelPlayGroup[c] = 2;
    // Index 6 is the third member, channel 7, started by time code so the test can see whether the
    // step stops it.
    startedByTimeCode(6);
    globals().triggers.MTCStopCue[2] = 500;
    MTCCues &w = editor(2);

    // Only the stop cue changes, yet both cues go over and the started member stops.
    step(w, QStringLiteral("updStopFrame"), true);
    // The group members take both cues of the edited channel. The stop cue of 501 frames is 20 s
    // and 1 frame.
    for (int c : {6, 19}) {
        EXPECT_EQ(globals().triggers.MTCStartCue[c], 0) << c;
        EXPECT_EQ(globals().triggers.MTCStopCue[c], 501) << c;
        EXPECT_EQ(stopCell(c), "00:00:20:01") << c;
        EXPECT_EQ(window.labels.value(c), "Cue: 00:00:00:00") << c;
    }
    EXPECT_FALSE(playing(6));
    EXPECT_FALSE(started(6));

    globals().triggers.MTCFrames = 4000;
    // Capture acts on the press alone, and the group member gets the captured frames too.
    QTest::mousePress(child<QPushButton>(w, QStringLiteral("btnStartCapture")), Qt::LeftButton);
    EXPECT_EQ(globals().triggers.MTCStartCue[19], 4000);
    // A stop reset goes to the group as well, and the start cue is kept.
    click(w, QStringLiteral("btnStopReset"));
    EXPECT_EQ(globals().triggers.MTCStopCue[6], 0);
    EXPECT_EQ(globals().triggers.MTCStartCue[6], 4000);

    // Copy from channel 3, paste into channel 4 (no group): both cells, no group.
    click(w, QStringLiteral("btn_MTCCopy"));
    // The Up key on the channel spinner moves to index 3, which has no group while the copy is
    // made.
    QTest::keyClick(w.updChannel(), Qt::Key_Up);
    ASSERT_EQ(globals().CurrentChannel, 3);
    // The group is given only after the move, to show that paste does not spread to the group.
    channelModel().ChannelPlayGroup[3] = 2;
    click(w, QStringLiteral("btn_MTCPaste"));
    EXPECT_EQ(globals().triggers.MTCStartCue[3], 4000);
    // 4000 frames at 25 fps is 160 s, shown as 00:02:40:00.
    EXPECT_EQ(startCell(3), "00:02:40:00");
    EXPECT_EQ(stopCell(3), "00:00:00:00");
    EXPECT_EQ(fields(w, "Start"), "0 2 40 0");
    // Group member 6 is set to 1 before the second paste and must keep that value.
    globals().triggers.MTCStartCue[6] = 1;
    globals().triggers.MTCStopCue[6] = 1;
    click(w, QStringLiteral("btn_MTCPaste"));
    EXPECT_EQ(globals().triggers.MTCStartCue[6], 1);
}

TEST_F(MTCCuesWindow, CaptureTakesTheTimeCodeOnThePressAndStopsOnlyForANewStartCue)
{
    startedByTimeCode(8);
    MTCCues &w = editor(8);
    auto *capture = child<QPushButton>(w, QStringLiteral("btnStartCapture"));

    // No time code yet: 0 stored, the channel plays on.
    QTest::mousePress(capture, Qt::LeftButton);
    // With no time code received, the stored frame count is 0 and the channel keeps playing.
    EXPECT_EQ(globals().triggers.MTCStartCue[8], 0);
    EXPECT_TRUE(playing(8));
    QTest::mouseRelease(capture, Qt::LeftButton);

    globals().triggers.MTCFrames = 25 * 3723 + 4;
    QTest::mousePress(capture, Qt::LeftButton);
    // 3723 s is 1 h 2 min 3 s, so the fields read 1 2 3 4.
    EXPECT_EQ(globals().triggers.MTCStartCue[8], 25 * 3723 + 4);
    EXPECT_EQ(fields(w, "Start"), "1 2 3 4");
    EXPECT_EQ(window.labels.value(8), "Cue: 01:02:03:04");
    // A new start cue that differs from the running one stops the channel.
    EXPECT_FALSE(playing(8));
    QTest::mouseRelease(capture, Qt::LeftButton);

    // The stop cue never stops the channel; a start reset does.
    startedByTimeCode(8);
    // The stop capture stores the same frame count, but the channel plays on.
    QTest::mousePress(child<QPushButton>(w, QStringLiteral("btnStopCapture")), Qt::LeftButton);
    EXPECT_EQ(globals().triggers.MTCStopCue[8], 25 * 3723 + 4);
    EXPECT_TRUE(playing(8));
    // A start reset sets the cue to 0 and stops the channel.
    click(w, QStringLiteral("btnStartReset"));
    EXPECT_EQ(globals().triggers.MTCStartCue[8], 0);
    EXPECT_EQ(window.labels.value(8), "Cue: 00:00:00:00");
    EXPECT_EQ(startCell(8), "00:00:00:00");
    EXPECT_FALSE(playing(8));
}

TEST_F(MTCCuesWindow, TheChannelComesFromTheMainWindowAndGoesBackToIt)
{
    // 25 × 61 frames is 1 min 1 s at 25 fps.
    globals().triggers.MTCStartCue[4] = 25 * 61;
    globals().triggers.MTCStopCue[4] = 7;
    MTCCues &w = editor(4);
    // Index 4 is shown as channel 5, and its empty name leaves the parentheses empty.
    EXPECT_EQ(w.windowTitle(), "MTC Cues: Channel  5 () ");
    EXPECT_EQ(child<QLineEdit>(w, QStringLiteral("lblChannel"))->text(), "5");
    EXPECT_EQ(fields(w, "Start"), "0 1 1 0");
    EXPECT_EQ(fields(w, "Stop"), "0 0 0 7");

    // Channel 11 is cued at 250 frames, which is 10 s, read back below as "0 0 10 0".
    cued(11, 250);
    globals().Language = QStringLiteral("deutsch");
    languageLayer().loadTranslation(globals().Language);
    // The spinner shows 6 after the Up key. The main window is asked to select 6, and
    // CurrentChannel becomes index 5.
    QTest::keyClick(w.updChannel(), Qt::Key_Up);
    EXPECT_EQ(window.selected.last(), 6);
    EXPECT_EQ(globals().CurrentChannel, 5);
    // Index 11 shows as 12, and the title uses the German word loaded above.
    editor(11);
    EXPECT_EQ(w.windowTitle(), "MTC Cues: Kanal  12 (Rain) ");
    EXPECT_EQ(fields(w, "Start"), "0 0 10 0");

    // No channel selected: the one shown stays.
    editor(-1);
    // A channel of −1 leaves the spinner on the channel already shown.
    EXPECT_EQ(w.updChannel()->value(), 12);
    // The English translation is loaded again for the tests that follow.
    languageLayer().loadTranslation(QStringLiteral("english"));
}

TEST_F(MTCCuesWindow, TheOpenerShowsTheCaptionsOfTheLanguageAndCloseOnlyHides)
{
    settingsStore().setFlag(SettingKey::UseMTC, true);
    MTCCues &w = mtcCuesForm();
    EXPECT_FALSE(w.isVisible());
    globals().Language = QStringLiteral("deutsch");
    languageLayer().SetLanguageCaptions();
    globals().CurrentChannel = 0;
    // The opener shows the form with the captions of the current language.
    seams().triggers().showMTCCues();
    EXPECT_TRUE(w.isVisible());
    struct Case { const char *name; const char *text; };
    for (const Case &t : {Case{"btnClose", "&Schliessen"}, Case{"lblStartHour", "Stunden"},
                          Case{"lblStopSec", "Sekunden"}, Case{"lblStartFrame", "Frames"},
                          Case{"btn_MTCPaste", "Einfügen"}, Case{"btnStartCapture", "Capture"}}) {
        auto *control = w.findChild<QWidget *>(QLatin1String(t.name));
        ASSERT_NE(control, nullptr) << t.name;
        // A control that is not a label is read as a push button; every name in the list is one or
        // the other.
        const QString text = qobject_cast<QLabel *>(control)
                                 ? static_cast<QLabel *>(control)->text()
                                 : static_cast<QPushButton *>(control)->text();
        EXPECT_EQ(text, QString::fromUtf8(t.text)) << t.name;
    }
    EXPECT_EQ(child<QGroupBox>(w, QStringLiteral("frmChannel"))->title(), "Kanal");
    EXPECT_EQ(child<QGroupBox>(w, QStringLiteral("frmMTCStart"))->title(), "MTC Start Cue");
    globals().Language = QStringLiteral("english");
    languageLayer().SetLanguageCaptions();

    // Close only hides the form.
    click(w, QStringLiteral("btnClose"));
    EXPECT_FALSE(w.isVisible());
    // The stop timer keeps running after the close and ends only when the watchdog is stopped.
    EXPECT_TRUE(w.MTCStopTimer()->isActive());
    seams().triggers().stopMTCWatchdog();
    EXPECT_FALSE(w.MTCStopTimer()->isActive());
}

} // namespace

#include "TextReaderFixture.h"

#include "audio/Playback.h"
#include "core/ChannelModel.h"
#include "presets/SceneMemory.h"
#include "presets/SceneRecall.h"
#include "platform/audiolib/AudioLib.h"
#include "core/ShowEvents.h"

#include <algorithm>
#include <cmath>

namespace {

bool isBoldRed(const QTextCharFormat &f)
{
    // Bold means a weight above normal, with no italic and a colour of exactly 255, 0, 0.
    return f.fontWeight() > QFont::Normal && !f.fontItalic() &&
           f.foreground().color() == QColor(255, 0, 0);
}

bool isPlainBlack(const QTextCharFormat &f)
{
    // Normal or lighter weight, upright and black, which is the format of text outside a marker.
    return f.fontWeight() <= QFont::Normal && !f.fontItalic() &&
           f.foreground().color() == QColor(Qt::black);
}

} // namespace

class TextReaderCuesTest : public TextReaderTest
{
protected:
    // The right button in the text, then the menu entry, as the operator picks it.
    void pickMarker(const QString &entry)
    {
        // A right press at (10, 10) in the viewport opens the menu_sounds menu over the text.
        QTest::mousePress(rtb->viewport(), Qt::RightButton, {}, QPoint(10, 10));
        auto *menu = child<QMenu>("menu_sounds");
        ASSERT_TRUE(menu->isVisible());
        QAction *action = menu->findChild<QAction *>(entry);
        ASSERT_NE(action, nullptr);
        // The entry is clicked at the centre of its rectangle, and the menu must close afterwards.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        ASSERT_FALSE(menu->isVisible());
    }
    QPushButton *play(int c) { return child<QPushButton>(QStringLiteral("cmdPlay_%1").arg(c)); }
};

TEST_F(TextReaderCuesTest, MarkersGoWhereTheCaretWasInTheirFormats)
{
    show();
    // Channel 2's sound is named, so its entry reads "F3: Thunder", with F followed by the channel
    // number plus one.
    tellSound(2, "Thunder");
    rtb->setPlainText("Storm: ");
    rtb->moveCursor(QTextCursor::End);
    pickMarker("menu_sound_2");
    EXPECT_EQ(child<QAction>("menu_sound_2")->text(), "F3: Thunder");
    QTest::keyClicks(rtb, " x");
    EXPECT_EQ(rtb->toPlainText(), "Storm: F3: Thunder x");
    // Positions 7 to 17 are the eleven characters of "F3: Thunder" after "Storm: ", all bold red.
    // The typed " x" that follows is plain black, checked at 19.
    for (int p = 7; p < 18; ++p)
        EXPECT_TRUE(isBoldRed(formatAt(p))) << p;
    EXPECT_TRUE(isPlainBlack(formatAt(19)));

    // The command marker's format goes on with what is typed behind it.
    QTest::keyClick(rtb, Qt::Key_Return);
    pickMarker("menu_cmd");
    QTest::keyClicks(rtb, "GO");
    const QString text = rtb->toPlainText();
    EXPECT_TRUE(text.endsWith("\nCMD: GO"));
    // The last seven characters, "CMD: GO", are all bold red, so "GO" kept the marker's format.
    for (int p = int(text.size()) - 7; p < int(text.size()); ++p)
        EXPECT_TRUE(isBoldRed(formatAt(p))) << p;

    // A selection is replaced by the marker.
    QTextCursor cursor(rtb->document());
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    rtb->setTextCursor(cursor);
    pickMarker("menu_sound_0");
    // "Storm" is replaced by channel 0's marker "F1: ", which has no sound name, leaving ": F3:
    // Thunder" after it.
    EXPECT_TRUE(rtb->toPlainText().startsWith("F1: : F3: Thunder"));
}

TEST_F(TextReaderCuesTest, TheSavedPositionComesBackWithTheRecall)
{
    makePresets({"Opening", "Storm"});
    rtb->setPlainText("Act one\nThe storm");
    QListWidget *list = child<QListWidget>("lbx_SceneMemory");
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentRow(), 0);
    rtb->moveCursor(QTextCursor::Start);
    // Saves caret position 0 into the current preset, the first; the second preset keeps -1.
    QTest::mouseClick(child<QPushButton>("btnSaveLine"), Qt::LeftButton);
    EXPECT_EQ(sceneMemory().SceneMemory[0].TextPosition, 0);
    EXPECT_EQ(sceneMemory().SceneMemory[1].TextPosition, -1);

    rtb->moveCursor(QTextCursor::End);
    Recall_Scene();
    EXPECT_EQ(rtb->textCursor().selectionStart(), 0);
    // The recall selects one character from the saved position, here the "A" at 0.
    EXPECT_EQ(rtb->textCursor().selectedText(), "A");

    // Positions as a recall hands them over: none, inside the text, beyond its end.
    const struct
    {
        long position;
        int caretBefore;
        int start;
        int end;
    } cases[] = {{-1, 3, 3, 3}, {8, 0, 8, 9}, {5000, 0, 17, 17}};
    for (const auto &k : cases) {
        QTextCursor c(rtb->document());
        c.setPosition(k.caretBefore);
        c.setPosition(k.caretBefore + 2, QTextCursor::KeepAnchor);
        rtb->setTextCursor(c);
        emit showEvents().scriptPositionRecalled(k.position);
        EXPECT_EQ(rtb->textCursor().selectionStart(), k.start) << k.position;
        EXPECT_EQ(rtb->textCursor().selectionEnd(), k.end) << k.position;
    }
}

TEST_F(TextReaderCuesTest, APressOnTheListRecallsWithoutAutostart)
{
    show();
    const QString path = writeWav(file("Rain.wav"), 2, 2 * kRate, 8000);
    // Adds Rain as channel 0's only sound, index 0, which the Storm preset loads with autostart
    // on.
    channelModel().lstSoundlist[0].rows.push_back({path, "Rain", false});
    makePresets({"Opening", "Storm"});
    SceneRecord &storm = sceneMemory().SceneMemory[1];
    storm.Channel[0].Autostart = 1;
    storm.Channel[0].SoundListIndex = 0;

    QListWidget *list = child<QListWidget>("lbx_SceneMemory");
    const QPoint row1 = list->visualItemRect(list->item(1)).center();
    // A press on the second row recalls Storm: the sound loads but does not start, and
    // SceneNavigating is false afterwards.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, row1);
    EXPECT_EQ(sceneMemory().lbx_SceneMemory.ListIndex, 1);
    EXPECT_EQ(globals().CurrentScene, 1);
    EXPECT_TRUE(channelModel().ChannelLoaded[0]);
    EXPECT_FALSE(LMA__Channel_IsPlaying(0));
    EXPECT_FALSE(sceneMemory().SceneNavigating);

    // The same preset recalled from elsewhere starts it: the press really held it back.
    Recall_Scene();
    EXPECT_TRUE(LMA__Channel_IsPlaying(0));

    // While a recall runs, a press changes nothing, not even the selection.
    globals().SceneRecalling = true;
    QTest::mousePress(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    globals().SceneRecalling = false;
    EXPECT_EQ(sceneMemory().lbx_SceneMemory.ListIndex, 1);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(globals().CurrentScene, 1);
}

TEST_F(TextReaderCuesTest, PlayButtonsPlaySelectAndStop)
{
    show();
    loadSound(0, "Rain");
    QTest::mousePress(play(0), Qt::LeftButton);
    EXPECT_TRUE(LMA__Channel_IsPlaying(0));
    // Channel 0 is reported to the main window as selection 1.
    EXPECT_EQ(main.selectedChannels, std::vector<int>{1});
    QTest::mouseRelease(play(0), Qt::LeftButton);
    EXPECT_TRUE(LMA__Channel_IsPlaying(0));

    // A right press stops the channel and marks the stop as the operator's, and the release
    // selects nothing more.
    QTest::mousePress(play(0), Qt::RightButton);
    EXPECT_FALSE(LMA__Channel_IsPlaying(0));
    EXPECT_TRUE(transportFlags().UserStopRequested);
    QTest::mouseRelease(play(0), Qt::RightButton);
    EXPECT_EQ(main.selectedChannels, std::vector<int>{1});

    // The button shows the state colour the main window paints.
    emit showEvents().playColourChanged(0, PlayLook::Playing, QColor(0, 200, 0));
    // The colour arrives through playColourChanged and is kept in the stateColour property.
    EXPECT_EQ(play(0)->property("stateColour").value<QColor>(), QColor(0, 200, 0));
    // A refused sound change paints the name field's text red.
    tellSound(0, "Rain", SoundChange::Refused);
    EXPECT_EQ(child<QLineEdit>("txtSoundName_0")->palette().color(QPalette::Text),
              QColor(Qt::red));
}

TEST_F(TextReaderCuesTest, FunctionKeysGoToTheKeyboardMapAndEscapeStopsEveryChannel)
{
    show();
    rtb->setPlainText("text");
    rtb->setFocus();
    QTest::keyPress(rtb, Qt::Key_F1, Qt::ShiftModifier);
    QTest::keyRelease(rtb, Qt::Key_F1, Qt::ShiftModifier);
    QTest::keyClick(rtb, Qt::Key_F8);
    // Each pair is a code and a shift value: 1 for the shifted F1 and 0 for the bare F8, each
    // recorded once down and once up.
    EXPECT_EQ(main.keysDown, (std::vector<std::pair<int, int>>{{112, 1}, {119, 0}}));
    EXPECT_EQ(main.keysUp, (std::vector<std::pair<int, int>>{{112, 1}, {119, 0}}));

    for (int c : {0, 20, 31}) {
        loadSound(c, QStringLiteral("Sound%1").arg(c));
        // Each channel has a fade-out set, yet Escape stops it at once.
        lmaEngine().ChannelAudio[c].FadeOutTime = 2000;
        lmaEngine().ChannelAudio[c].FadeOutActive = true;
        PlayButtonDown(c);
        ASSERT_TRUE(LMA__Channel_IsPlaying(c)) << c;
    }
    QTest::keyClick(rtb, Qt::Key_Escape);
    for (int c : {0, 20, 31})
        EXPECT_FALSE(LMA__Channel_IsPlaying(c)) << c;
    // No fade: silent from the end of the stop's click-free ramp on.
    render(1, audiolib::kDezipFrames);
    const std::vector<float> out = render(1, 256);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
    // Escape leaves the text unchanged.
    EXPECT_EQ(rtb->toPlainText(), "text");
}

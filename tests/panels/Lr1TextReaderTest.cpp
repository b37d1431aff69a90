/*
 * Tests the LR-1 text reader: splitPanelText, the reader screen 5 opened with ENTER from home, its
 * paging, scrolling and jumps, the key lock after a jump, keeping a position in a preset, and
 * following the show's script link. The text comes from ScriptViews through views.text, not from a
 * file's contents. A page holds 40 lines, with line k drawn at x 312 - 8k and y 0, and top() is
 * the index of the first shown line. Split texts always end with kEnd, so a text of n lines has
 * its last index at n.
 */
#include "Lr1ScreensFixture.h"

#include "panels/ComQueue.h"
#include "panels/lr1/EA9710Display.h"
#include "panels/lr1/Lr1TextReader.h"

#include "core/Helpers.h"
#include "core/ShowEvents.h"
#include "presets/PresetListCommands.h"
#include "presets/SceneMemory.h"

#include <QFile>

using namespace lr1;

namespace {

// Appended after every split. An empty text therefore still gives an empty line followed by this
// one.
const QByteArray kEnd = "-------- end of text ---------";

// Pads an expected line to the full 30 characters that padded page lines carry; the line given
// must be at most 30 bytes.
QByteArray pad30(const QByteArray &line)
{
    return line + QByteArray(30 - line.size(), ' ');
}

// For the word case, "Enter the ghost and his " is 24 characters. Adding "servants" would reach
// 32, so the break comes before it and the trailing blank stays. A full 30-character line followed
// by LF yields an extra empty line.
TEST(Lr1TextSplit, TextBecomesPanelLinesOfThirtyCharacters)
{
    const QByteArray a30(30, 'a');
    const struct
    {
        const char *name;
        QString text;
        QList<QByteArray> lines;
    } cases[] = {
        {"empty", QString(), {"", kEnd}},
        {"65 letters", QString(65, u'a'), {a30, a30, "aaaaa", kEnd}},
        {"a word over the 30th character goes on",
         QStringLiteral("Enter the ghost and his servants slowly."),
         {"Enter the ghost and his ", "servants slowly.", kEnd}},
        {"CR LF ends, an empty line kept", QStringLiteral("one\r\ntwo\r\n\r\nthree"),
         {"one", "two", "", "three", kEnd}},
        {"30 letters and a LF add an empty line", QString(30, u'a') + QStringLiteral("\nb"),
         {a30, "", "b", kEnd}},
        {"30 ending in a blank", QString(29, u'b') + QStringLiteral(" \nc"),
         {QByteArray(29, 'b') + ' ', "", "c", kEnd}},
        {"leading blanks go", QStringLiteral("   indented"), {"indented", kEnd}},
        {"by Windows-1252 code: tab and euro dropped, others as ?",
         QString::fromUtf8("Tab\there \xC3\xA9\xE2\x82\xAC\xD0\xB6 \xE2\x80\x98q\xE2\x80\x99"),
         {"Tabhere \x82? \x91q\x92", kEnd}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(splitPanelText(c.text), c.lines) << c.name;
}

// A script of n lines "L00" ... on the panel's text reader, opened with ENTER on the main
// screen.
class Lr1Reader : public Lr1Screens
{
protected:
    // Builds lines "L00" and up, two digits each; openWith(99) ends at "L98", with the end line at
    // index 99.
    void openWith(int lines)
    {
        QStringList text;
        for (int i = 0; i < lines; ++i)
            text << QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0'));
        views.text = text.join(QLatin1Char('\n'));
        start();
        ASSERT_TRUE(drawn());
        press(Enter);
        ASSERT_EQ(lr1::EA9710Display().EA9710Screen, 5);
        ASSERT_TRUE(drawn());
    }
    long top() const { return EA9710Display().EA9710TextTopLine; }
    QByteArray line(int k) { return textAt(312 - 8 * k, 0); }
    // A page redraw is recognised by a "DL" command among the lines sent since the mark.
    bool redrawn(qsizetype mark) { return since(mark).contains("DL"); }
};

TEST_F(Lr1Reader, APageShowsItsLinesCueLinesPaddedInTheirOwnMode)
{
    // Lines beginning "F3:" or "CMD" are padded to 30 characters. "f3:", "CMX" and an F3: that is
    // not at the start are written at their plain length.
    views.text = QStringLiteral("F3: Thunder\nf3: quiet\nCMX line\nsome F3: inside\nCMD stop");
    for (int i = 6; i <= 10; ++i)
        views.text += QStringLiteral("\nline %1").arg(i);
    start();
    ASSERT_TRUE(drawn());
    qsizetype mark = markNow();
    press(Enter);
    const QVector<QByteArray> lines = since(mark);
    EXPECT_TRUE(lines.contains("Z175,20,Loading Text"));
    EXPECT_TRUE(lines.contains("\x1b\x1b" "F11,3"));
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 5);
    const lr1sim::Screen &s = shown();
    // Ten text lines plus the end line are left on screen; the rest of the page is cleared.
    EXPECT_EQ(s.texts.size(), 11);   // ten lines and the end line, the rest cleared
    const auto cue = s.textAt(312, 0);
    ASSERT_TRUE(cue);
    EXPECT_EQ(cue->bytes, pad30("F3: Thunder"));
    EXPECT_EQ(cue->mode, 5);
    EXPECT_EQ(s.textAt(280, 0)->bytes, pad30("CMD stop"));
    for (const int k : {1, 2, 3}) {
        EXPECT_EQ(s.textAt(312 - 8 * k, 0)->mode, 4) << k;
        // Expected unpadded lengths: "f3: quiet" is 9, "CMX line" is 8, "some F3: inside" is 15.
        EXPECT_EQ(s.textAt(312 - 8 * k, 0)->bytes.size(), k == 2 ? 8 : (k == 1 ? 9 : 15));
    }
    EXPECT_EQ(line(10), kEnd);
    EXPECT_EQ(s.textMode, 4);
    // ENTER leaves for home.
    press(Enter);
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 1);
}

TEST_F(Lr1Reader, AHundredLinesPageAndJumpAsTheirKeysSay)
{
    openWith(99);   // 99 lines and the end line: the last index is 99
    ASSERT_EQ(lastTextLine(), 99);
    EXPECT_EQ(line(0), "L00");
    const struct
    {
        int key;
        long top;
        int interval;
    } steps[] = {{Down, 60, 0}, {Down, 60, 0},  {Up, 0, 0},     {Up, 0, 0},
                 {Right, 40, 400}, {Right, 60, 400}, {Right, 60, 400}, {Left, 20, 400},
                 {Left, 0, 400}, {Left, 0, 400}};
    for (const auto &st : steps) {
        const long before = top();
        const qsizetype mark = markNow();
        press(st.key);
        EXPECT_EQ(top(), st.top) << st.key;
        EXPECT_EQ(EA9710Display().EA9710RepeatInterval, st.interval);
        EXPECT_EQ(redrawn(mark), st.top != before) << st.key;
        EXPECT_EQ(line(0), QStringLiteral("L%1").arg(st.top, 2, 10, QLatin1Char('0')).toLatin1());
    }
    press(Down);
    EXPECT_EQ(line(39), kEnd);
}

TEST_F(Lr1Reader, KeysAreLostForAWhileAfterAJump)
{
    openWith(99);
    // Raw key events sent without waiting for the lock. The MINUS arrives while the jump's lock
    // runs, so it is lost and top stays 60.
    keys({Down, 0, 109, 0, Minus, 0, 109, 0});   // the scroll arrives inside the lock
    ASSERT_TRUE(settle());
    EXPECT_EQ(top(), 60);
    EXPECT_GT(comQueue().EA9710KeyLockTime, 0);
    press(Minus);
    // press() waits for the lock to run out, so this MINUS scrolls from 60 to 59.
    EXPECT_EQ(top(), 59);
}

TEST_F(Lr1Reader, ScrollingMovesOneLineAndStopsAtEitherEnd)
{
    openWith(99);
    qsizetype mark = markNow();
    press(Minus);   // at the top
    EXPECT_TRUE(since(mark).isEmpty());
    press(Plus);
    // Scrolling moves the picture with one C command and draws only the line that came into view.
    // Going from top 0 to 1 brings L40 in at the bottom, x 0.
    EXPECT_EQ(since(mark), (QVector<QByteArray>{"C0,0,311,239,8,0", "Z0,0," + pad30("L40")}));
    EXPECT_EQ(top(), 1);
    // Scroll keys repeat at 150, faster than the 400 of the page keys.
    EXPECT_EQ(EA9710Display().EA9710RepeatInterval, 150);
    mark = markNow();
    press(Minus);
    EXPECT_EQ(since(mark), (QVector<QByteArray>{"C9,0,319,239,0,0", "Z312,0," + pad30("L00")}));
    EXPECT_EQ(top(), 0);
    press(Down);
    mark = markNow();
    press(Plus);   // the end line is shown already
    EXPECT_TRUE(since(mark).isEmpty());
    EXPECT_EQ(top(), 60);
}

TEST_F(Lr1Reader, OnePageOfTextHasNowhereToGo)
{
    // 40 lines fill one page, so every key leaves top at 0 and sends nothing.
    openWith(39);   // 40 lines with the end line
    for (const int key : {Down, Right, Left, Up, Plus}) {
        const qsizetype mark = markNow();
        press(key);
        EXPECT_TRUE(since(mark).isEmpty()) << key;
        EXPECT_EQ(top(), 0);
    }
    // A page asked for beyond the end shows from the first line.
    EA9710TextReaderDrawPage(500);
    EXPECT_EQ(top(), 0);
    EXPECT_EQ(line(0), "L00");
}

TEST_F(Lr1Reader, AKeptPositionComesBackWithItsPreset)
{
    Add_Scene();
    Add_Scene();   // the last one selected
    openWith(99);
    press(Right);
    ASSERT_EQ(top(), 40);
    EA9710Display().EA9710MenuLine = EA9710Display().EA9710MenuMarkedLine = 6;
    press(Menu);
    const qsizetype mark = markNow();
    press(Enter);   // "Keep text position"
    EXPECT_TRUE(since(mark).contains("Z160,20,stored in Preset!"));
    const std::size_t kept = std::size_t(sceneMemory().lbx_SceneMemory.ListIndex);
    ASSERT_GE(kept, 1u);
    // Only the selected preset keeps the position; the other one holds -1.
    EXPECT_EQ(sceneMemory().SceneMemory[kept].PanelTextLine, 40);
    EXPECT_EQ(sceneMemory().SceneMemory[kept - 1].PanelTextLine, -1);
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 5);
    EXPECT_EQ(line(0), "L40");

    press(Up);
    press(Enter);   // home, the reader at its first page
    ASSERT_EQ(top(), 0);
    recallSelectedPreset(0);
    ASSERT_TRUE(QTest::qWaitFor([] { return !globals().SceneRecalling; }, 5000));
    // The recalled preset brings back top 40. ENTER shows that page because the text is unchanged
    // and is not split again.
    press(Enter);   // the same text: no new split, the kept page
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 5);
    EXPECT_EQ(line(0), "L40");
}

// The show links a script and drops it: the panel's reader follows, told by the show alone.
TEST_F(Lr1Reader, TheShowsScriptReachesTheReaderAndItsMenuLine)
{
    // Sets the script's folder and name and then tells the show, which is the only signal the
    // reader gets.
    const auto link = [](const QString &path) {
        globals().TextFilePath = FolderFromPath(path);
        globals().TextFileName = SoundNameFromPath(path);
        emit showEvents().scriptChanged();
    };
    const QString path = file(QStringLiteral("Act One.txt"));
    // An empty file, so the path exists; the reader's lines still come from views.text.
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.close();
    views.text = QStringLiteral("Enter the ghost.\nExit.");
    start();
    ASSERT_TRUE(drawn());
    // Opens the menu, reads the reader's line at (150,15) and closes the menu again, so each check
    // starts from the same screen.
    const auto menuLine = [this] {
        press(Menu);
        const QByteArray line = textAt(150, 15);
        press(Menu);
        return line;
    };

    link(path);
    EXPECT_EQ(EA9710Display().EA9710TextLines, splitPanelText(views.text));
    EXPECT_EQ(menuLine(), "Text Reader (Act One)");

    emit showEvents().scriptCleared(false);
    EXPECT_TRUE(EA9710Display().EA9710TextLines.isEmpty());
    EXPECT_EQ(menuLine(), "Text Reader (empty)");

    // A linked text that is missing gives the panel nothing.
    link(file(QStringLiteral("Gone.txt")));
    // The menu line falls back to "(empty)" when the linked file does not exist.
    EXPECT_TRUE(EA9710Display().EA9710TextLines.isEmpty());
    EXPECT_EQ(menuLine(), "Text Reader (empty)");
}

TEST_F(Lr1Reader, AChangedTextIsSplitAgainAndAPanelRestartDoesNotLeaveItBlank)
{
    openWith(99);
    press(Right);
    press(Enter);
    views.text += QStringLiteral("\nmore");
    press(Enter);
    EXPECT_EQ(top(), 0);
    // One line was added, so the new text has 100 lines plus the end line, and ENTER resets top to
    // 0.
    EXPECT_EQ(lastTextLine(), 100);
    press(Enter);
    // After the restart, ENTER must split the same text again rather than show an empty page.
    start();   // the start cuts the lines back; the same text is shown again, not a blank page
    ASSERT_TRUE(drawn());
    press(Enter);
    EXPECT_EQ(line(0), "L00");
}

} // namespace

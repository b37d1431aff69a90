/*
 * Tests the script reader's file handling and editing. The ScriptFiles tests call the type and
 * encoding functions directly, while the TextReaderTest fixture drives the reader offscreen by
 * clicking its toolbar buttons. Each file dialog, question, input box and print dialog takes its
 * answer from a ui queue (files, answers, inputs, printRanges), so each push has to come before
 * the click that uses it; messages and prompts record what the reader asked. The link to a script
 * lives in globals().TextFilePath and TextFileName, which the tests set or read directly and which
 * showEvents() signals make the reader load or clear.
 */
#include "TextReaderFixture.h"

#include "platform/richtext/RichText.h"
#include "views/ScriptFiles.h"
#include "core/ShowEvents.h"

#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares as empty bytes
// rather than failing the test here.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Overwrites the whole file, creating it if needed; used to place scripts in the temporary
// directory before the reader opens them.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The default filter index 1 is the rich text filter, whose ending filterExtension(1) gives as
// ".rtf".
ui::FileChoice chosen(const QString &path, int filterIndex = 1)
{
    return ui::FileChoice{{path}, filterIndex};
}

} // namespace

// Only a dotted ending counts: "rtf" alone, a name with no dot and the empty string all give None,
// and so does ".doc".
TEST(ScriptFiles, TheEndingChoosesTheTypeInAnyLetterCase)
{
    const struct
    {
        const char *name;
        ScriptType type;
    } cases[] = {{"Act1.rtf", ScriptType::RichText},  {"ACT1.RTF", ScriptType::RichText},
                 {"notes.txt", ScriptType::PlainText}, {"NOTES.TXT", ScriptType::PlainText},
                 {"Notes.Txt", ScriptType::PlainText}, {"script.doc", ScriptType::None},
                 {"rtf", ScriptType::None},            {"Act1", ScriptType::None},
                 {"", ScriptType::None}};
    for (const auto &k : cases)
        EXPECT_EQ(scriptType(QString::fromUtf8(k.name)), k.type) << k.name;
    // Filter 0 carries no ending, so a name saved through it must already end in a known type (see
    // the Save as test).
    EXPECT_EQ(filterExtension(0), QString());
    EXPECT_EQ(filterExtension(1), ".rtf");
    EXPECT_EQ(filterExtension(2), ".txt");
}

// Each case rewrites the same s.txt, so every read sees only that case's bytes.
TEST(ScriptFiles, PlainTextIsUtf8WhenValidElseWindows1252)
{
    QTemporaryDir dir;
    const struct
    {
        QByteArray bytes;
        QString text;
    } cases[] = {{"caf\xC3\xA9 \xE2\x82\xAC\r\nline", QString::fromUtf8("café €\nline")},
                 {"\xEF\xBB\xBF" "bom", QStringLiteral("bom")},
                 {"caf\xE9 \x80\rline", QString::fromUtf8("café €\nline")}};
    for (const auto &k : cases) {
        const QString path = dir.filePath("s.txt");
        writeAll(path, k.bytes);
        QTextDocument document;
        QString error;
        ASSERT_TRUE(readScript(path, ScriptType::PlainText, document, &error));
        EXPECT_EQ(document.toPlainText(), k.text);
    }
    // Written back as UTF-8.
    QTextDocument document;
    document.setPlainText(QString::fromUtf8("café €"));
    // The same text as the first case must come back as its UTF-8 bytes, with no byte order mark
    // in front.
    ASSERT_TRUE(writeScript(dir.filePath("out.txt"), ScriptType::PlainText, document).ok());
    EXPECT_EQ(readAll(dir.filePath("out.txt")), QByteArray("caf\xC3\xA9 \xE2\x82\xAC"));
}

TEST_F(TextReaderTest, OpeningAScriptLinksItTitlesTheWindowAndNamesItForThePanel)
{
    // The panel name drops the ending and keeps at most twelve characters: "Prologue and first
    // scene" is cut to its first eleven, "Prologue an", plus "~", while "Twelve chars" fits
    // exactly and stays whole.
    const struct
    {
        const char *file;
        const char *panelName;
    } cases[] = {{"Act1.rtf", "Act1"},
                 {"Prologue and first scene.rtf", "Prologue an~"},
                 {"Twelve chars.rtf", "Twelve chars"},
                 {"NOTES.TXT", "NOTES"}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.file);
        const QString path = file(QString::fromUtf8(k.file));
        // Rich text files get a bold word inside a paragraph, plain files the bare words, and both
        // read as the same plain text.
        writeAll(path, scriptType(path) == ScriptType::RichText
                           ? QByteArray("{\\rtf1\\ansi{\\b Thunder} rolls\\par}")
                           : QByteArray("Thunder rolls"));
        ui.files.push_back(chosen(path));
        clickTool("Open");
        // The path is stored separately from the name and ends in a slash, so path plus name gives
        // the full file.
        EXPECT_EQ(globals().TextFilePath, dir.path() + "/");
        EXPECT_EQ(globals().TextFileName, QString::fromUtf8(k.file));
        EXPECT_EQ(reader->windowTitle(), QStringLiteral("Text Reader (%1)").arg(k.file));
        EXPECT_EQ(panels.textNames.last(), QString::fromUtf8(k.panelName));
        EXPECT_EQ(panels.texts.last(), "Thunder rolls");   // in the reader before the panel splits
        EXPECT_TRUE(tool("Save")->isEnabled());
        EXPECT_EQ(rtb->toPlainText(), "Thunder rolls");
    }
    // Plain text comes in the reader's own small font.
    EXPECT_EQ(formatAt(0).fontFamilies().toStringList(), QStringList{"System"});
    // The loop ends on NOTES.TXT, so these checks see the plain text case.
    EXPECT_EQ(formatAt(0).fontPointSize(), 8);
}

TEST_F(TextReaderTest, AFileOfAnotherTypeIsRefusedAndNothingChanges)
{
    rtb->setPlainText("old text");
    const QString path = file("script.doc");
    writeAll(path, "words");
    ui.files.push_back(chosen(path));
    // The .doc ending is refused before the file is read, so the old text, the empty link and the
    // plain title all stay.
    clickTool("Open");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Load Error");
    EXPECT_TRUE(globals().TextFileName.isEmpty());
    EXPECT_EQ(rtb->toPlainText(), "old text");
    EXPECT_EQ(reader->windowTitle(), "Text Reader");

    // A rich text name that does not exist on disk is refused with its own message and also leaves
    // the link empty.
    ui.files.push_back(chosen(file("gone.rtf")));
    clickTool("Open");
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, "File not found!");
    EXPECT_TRUE(globals().TextFileName.isEmpty());
}

TEST_F(TextReaderTest, SaveAsTakesTheFilterEndingAndRefusesOthers)
{
    rtb->setPlainText("Scene one");
    const struct
    {
        const char *typed;
        int filter;
        // Filter 1 adds .rtf and filter 2 adds .txt to a bare name; filter 0 keeps the name as
        // typed, so "Act3.RTF" is written and "Act4" is refused. "Act5.doc" is refused even under
        // filter 1, so an ending of another type is never extended.
        const char *written;   // nullptr: refused
    } cases[] = {{"Act1", 1, "Act1.rtf"},
                 {"Act2", 2, "Act2.txt"},
                 {"Act3.RTF", 0, "Act3.RTF"},
                 {"Act4", 0, nullptr},
                 {"Act5.doc", 1, nullptr}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.typed);
        // Cleared each round so the refused cases can show that nothing was linked.
        globals().TextFileName.clear();
        ui.messages.clear();
        ui.files.push_back(chosen(file(QString::fromUtf8(k.typed)), k.filter));
        clickTool("Save as");
        if (!k.written) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].title, "File Error");
            EXPECT_TRUE(globals().TextFileName.isEmpty());
            EXPECT_FALSE(QFile::exists(file(QString::fromUtf8(k.typed))));
            continue;
        }
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(globals().TextFileName, QString::fromUtf8(k.written));
        const QByteArray bytes = readAll(file(QString::fromUtf8(k.written)));
        if (scriptType(globals().TextFileName) == ScriptType::RichText)
            EXPECT_TRUE(bytes.startsWith("{\\rtf1\\ansi\\ansicpg1252")) << bytes.constData();
        else
            EXPECT_EQ(bytes, "Scene one");
    }
}

TEST_F(TextReaderTest, SaveWritesTheLinkedFileAndKeepsFormatsForTheNextLoad)
{
    QTextCursor cursor(rtb->document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(QColor(255, 0, 0));
    cursor.insertText("F1: Rain", bold);
    cursor.insertText(" falls", QTextCharFormat());
    ui.files.push_back(chosen(file("Act1")));
    // Save stays disabled until a file is linked.
    EXPECT_FALSE(tool("Save")->isEnabled());
    clickTool("Save as");   // nothing linked yet: asks for the name
    ASSERT_EQ(ui.prompts, std::vector<QString>{"Save Text File..."});
    cursor.insertText(" softly");
    clickTool("Save");   // linked now: writes without asking
    EXPECT_EQ(ui.prompts.size(), 1u);

    QTextDocument again;
    ASSERT_TRUE(richtext::read(readAll(file("Act1.rtf")), again));
    EXPECT_EQ(again.toPlainText(), "F1: Rain falls softly");
    QTextCursor at(&again);
    // A cursor's character format is that of the character before it, so position 1 reads the
    // format of the first character, "F".
    at.setPosition(1);
    EXPECT_TRUE(at.charFormat().fontWeight() > QFont::Normal);
    EXPECT_EQ(at.charFormat().foreground().color(), QColor(255, 0, 0));
}

TEST_F(TextReaderTest, DecliningToOverwriteKeepsFileLinkAndTitle)
{
    const QString existing = file("Other.rtf");
    writeAll(existing, "{\\rtf1 other}");
    ui.files.push_back(chosen(file("Act1.rtf")));
    rtb->setPlainText("mine");
    clickTool("Save as");
    ASSERT_EQ(globals().TextFileName, "Act1.rtf");

    rtb->setPlainText("changed");
    ui.files.push_back(chosen(existing));
    // Answering No to the overwrite question must leave the existing file's bytes, the current
    // link and the title untouched.
    ui.answers.push_back(ui::Answer::No);
    clickTool("Save as");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "File exists! Overwrite?");
    EXPECT_EQ(readAll(existing), "{\\rtf1 other}");
    EXPECT_EQ(globals().TextFileName, "Act1.rtf");
    EXPECT_EQ(reader->windowTitle(), "Text Reader (Act1.rtf)");
}

TEST_F(TextReaderTest, FindsWholeWordsForwardWithoutWrapping)
{
    rtb->setPlainText("the doorway and the DOOR");
    // The search is whole-word and ignores case: "doorway" at 4 is passed over and "DOOR" at 20 is
    // found.
    ui.inputs.push_back(QString("door"));
    clickTool("Find");
    EXPECT_EQ(rtb->textCursor().selectionStart(), 20);
    EXPECT_EQ(rtb->textCursor().selectedText(), "DOOR");
    EXPECT_TRUE(ui.messages.empty());

    // The second search starts after the found word and does not wrap back to the start, so
    // nothing more is found and the reader says so under its own title.
    ui.inputs.push_back(QString("door"));
    clickTool("Find");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Search text not found!");
    EXPECT_EQ(ui.messages[0].title, "Text Reader");
    EXPECT_EQ(ui.prompts, (std::vector<QString>{"Search for...", "Search for..."}));
}

TEST_F(TextReaderTest, BoldOnAPartlyBoldSelectionRemovesItThroughout)
{
    QTextCursor cursor(rtb->document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText("half", bold);
    cursor.insertText(" plain", QTextCharFormat());
    // The selection from 2 to 8 covers "lf pla", partly bold, so the Bold button shows unchecked.
    cursor.setPosition(2);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    rtb->setTextCursor(cursor);
    EXPECT_FALSE(tool("Bold")->isChecked());

    clickTool("Bold");
    for (int p = 2; p < 8; ++p)
        EXPECT_LE(formatAt(p).fontWeight(), QFont::Normal) << p;
    // Character 1 lies outside the selection and keeps its bold.
    EXPECT_GT(formatAt(1).fontWeight(), QFont::Normal);
    EXPECT_FALSE(tool("Bold")->isChecked());
    clickTool("Bold");
    for (int p = 2; p < 8; ++p)
        EXPECT_GT(formatAt(p).fontWeight(), QFont::Normal) << p;
    EXPECT_TRUE(tool("Bold")->isChecked());
}

TEST_F(TextReaderTest, AlignmentButtonsSetAndShowTheParagraphs)
{
    rtb->setPlainText("one\ntwo");
    // The caret starts in the first paragraph, so only that paragraph is checked.
    clickTool("CenterAlign");
    EXPECT_EQ(rtb->document()->firstBlock().blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_TRUE(tool("CenterAlign")->isChecked());
    EXPECT_FALSE(tool("LeftAlign")->isChecked());
    // A selection over both paragraphs, aligned apart, leaves the buttons as they are.
    QTextCursor cursor(rtb->document());
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    rtb->setTextCursor(cursor);
    EXPECT_TRUE(tool("CenterAlign")->isChecked());
}

TEST_F(TextReaderTest, PrintsTheTextIntoAPdfFile)
{
    rtb->setPlainText("Act one, scene one");
    ui.printFile = file("script.pdf");
    // The single queued answer picks the whole text for printing, and the reader writes to the
    // file named in ui.printFile.
    ui.printRanges.push_back(ui::PrintRange::All);
    clickTool("Print");
    EXPECT_TRUE(readAll(ui.printFile).startsWith("%PDF"));
    // With no selection in the text, the print dialog is not offered the selection range.
    EXPECT_EQ(ui.printSelectionOffered, std::vector<bool>{false});
}

TEST_F(TextReaderTest, NewAsksEvenWhenEmptyAndCloseOnlyWithText)
{
    // New asks its question even over an empty document; the answer No is consumed here.
    ui.answers.push_back(ui::Answer::No);
    clickTool("New");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Would you like to create a new text ?");

    // Close on an empty document shows no message and needs no answer.
    clickTool("Close");   // empty: nothing asked
    EXPECT_EQ(ui.messages.size(), 1u);

    globals().TextFileName = "Act1.rtf";
    rtb->setPlainText("some text");
    // No answer is queued for this question; the checks below show the text and link cleared, the
    // panel told once and Save disabled again.
    clickTool("Close");
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, "Would you like to delete this text ?");
    EXPECT_TRUE(rtb->document()->isEmpty());
    EXPECT_TRUE(globals().TextFileName.isEmpty());
    EXPECT_EQ(panels.cleared, 1);
    EXPECT_FALSE(tool("Save")->isEnabled());
}

TEST_F(TextReaderTest, ALinkedScriptLoadsAndAMissingOneIsNeverOverwritten)
{
    writeAll(file("Act1.rtf"), "{\\rtf1\\ansi Storm\\par}");
    globals().TextFilePath = dir.path() + "/";
    globals().TextFileName = "Act1.rtf";
    // The signal makes the reader load TextFilePath plus TextFileName from disk.
    emit showEvents().scriptChanged();
    EXPECT_EQ(rtb->toPlainText(), "Storm");
    EXPECT_EQ(reader->windowTitle(), "Text Reader (Act1.rtf)");
    EXPECT_TRUE(tool("Save")->isEnabled());

    // A linked name that does not exist puts a message in place of the text and unlinks it in the
    // title.
    globals().TextFileName = "Gone.rtf";
    emit showEvents().scriptChanged();
    EXPECT_EQ(rtb->toPlainText(), "The textfile (" + file("Gone.rtf") +
                                      ") associated with this Playlist could not be found!");
    EXPECT_EQ(reader->windowTitle(), "Text Reader");
    // "Save" asks for a name rather than writing the message over the script's path.
    clickTool("Save");
    EXPECT_EQ(ui.prompts, std::vector<QString>{"Save Text File..."});
    EXPECT_FALSE(QFile::exists(file("Gone.rtf")));
}

TEST_F(TextReaderTest, ANewPlaylistEmptiesTheReaderAndItsNames)
{
    writeAll(file("Act1.rtf"), "{\\rtf1\\ansi Storm\\par}");
    globals().TextFilePath = dir.path() + "/";
    globals().TextFileName = "Act1.rtf";
    emit showEvents().scriptChanged();
    // The refused sound gives channel 0's name field a look of its own, which the clear below must
    // reset to black.
    tellSound(0, "Rain", SoundChange::Refused);

    emit showEvents().scriptCleared(true);
    EXPECT_TRUE(rtb->document()->isEmpty());
    EXPECT_EQ(reader->windowTitle(), "Text Reader");
    EXPECT_FALSE(tool("Save")->isEnabled());
    // All eight name fields go back to "---" in black text.
    for (int c = 0; c < 8; ++c) {
        const QLineEdit *name = child<QLineEdit>(QStringLiteral("txtSoundName_%1").arg(c));
        EXPECT_EQ(name->text(), "---");
        EXPECT_EQ(name->palette().color(QPalette::Text), QColor(Qt::black));
    }
}

TEST_F(TextReaderTest, TheCloseBoxHidesAndKeepsTextCaretAndLink)
{
    show();
    rtb->setPlainText("Act one");
    QTextCursor cursor = rtb->textCursor();
    cursor.setPosition(4);
    rtb->setTextCursor(cursor);
    globals().TextFileName = "Act1.rtf";
    // close() returns false because the close box only hides the reader; text, caret and link
    // survive for the next show.
    EXPECT_FALSE(reader->close());
    EXPECT_FALSE(reader->isVisible());
    seams().views().showTextReader();
    EXPECT_TRUE(reader->isVisible());
    EXPECT_EQ(rtb->toPlainText(), "Act one");
    EXPECT_EQ(rtb->textCursor().position(), 4);
    clickTool("Exit");
    EXPECT_FALSE(reader->isVisible());
}

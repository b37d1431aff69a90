/*
 * Carries out the script reader's toolbar commands and keeps its text box tied to the script file
 * named by TextFilePath and TextFileName in the program state. toolbarClicked dispatches by button
 * index; loads read into a spare document and swap it in only on success, and a successful load or
 * save goes through linkTo and showLinked and passes the name to the panels seam.
 * m_linkedFileMissing, set by scriptChanged, makes the quick save ask for a name. ShowFormat reads
 * the selection back onto the attribute buttons 19 to 21 and alignment buttons 23 to 25 that
 * toggleAttribute and align set.
 */
#include "views/ScriptFiles.h"
#include "views/TextReader.h"

#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Report.h"
#include "core/seams/PanelsSeam.h"
#include "platform/ui/UiService.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolBar>

#include <algorithm>
#include <optional>

// The text side of the script reader: the script file linked to the playlist, its formats,
// searching and printing.

namespace {

// Index of the quick-save button in m_buttons, which toolbarClicked also handles as
// SaveText(true).
constexpr int kSaveButton = 3;
constexpr int kFileError = 75;   // the error number of a file that cannot be read or written

// Shows a file error with kFileError under the given procedure name.
void report(const char *procedure, const QString &description)
{
    ShowErrorMessage(QString::fromLatin1(procedure), RunError{kFileError, description});
}

} // namespace

// index counts toolbar positions, so the gaps at 6, 8, 14, 16, 18, 22 and 26 fall to default;
// every click, handled or not, repaints the toolbar.
void TextReader::toolbarClicked(int index)
{
    switch (index) {
    case 1: newText(); break;
    case 2: LoadText(); break;
    case 3: SaveText(true); break;
    case 4:
        // With an empty document the save-as click does nothing.
        if (!m_rtb->document()->isEmpty())
            SaveText(false);
        break;
    case 5: closeText(); break;
    case 7: PrintText(); break;
    case 9:
        m_rtb->setFocus();
        m_rtb->undo();
        break;
    case 10: cutOrCopy(true); break;
    case 11: cutOrCopy(false); break;
    // The clipboard is pasted as plain text in the current typing format.
    case 12: m_rtb->insertPlainText(QApplication::clipboard()->text()); break;
    case 13: m_rtb->textCursor().removeSelectedText(); break;
    case 15: FindText(); break;
    case 17: SelectFont(); break;
    case 19:
    case 20:
    case 21: toggleAttribute(index); break;
    case 23:
    case 24:
    case 25: align(index); break;
    case 27: hide(); break;
    default: break;
    }
    m_toolbar->update();
}

void TextReader::cutOrCopy(bool cut)
{
    QTextCursor cursor = m_rtb->textCursor();
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    // Plain text: what goes out of the script carries none of its formats.
    clipboard->setText(cursor.selection().toPlainText());
    if (cut)
        cursor.removeSelectedText();
}

// Merged into the typing format, so the family, size and underline in effect stay as they are.
void TextReader::resetTypingFormat()
{
    QTextCharFormat plain;
    plain.setFontWeight(QFont::Normal);
    plain.setFontItalic(false);
    plain.setForeground(QColor(Qt::black));
    m_rtb->mergeCurrentCharFormat(plain);
}

// After a yes, empties and unlinks the text, then SaveText(false) always opens the save dialog;
// cancelling it leaves an empty, unlinked text.
void TextReader::newText()
{
    const ui::Answer a = ui::message(tr("Would you like to create a new text ?"), baseTitle(),
                                     ui::Icon::Question, ui::Buttons::YesNo, this);
    if (a != ui::Answer::Yes)
        return;
    m_rtb->clear();
    resetTypingFormat();
    m_buttons[kSaveButton]->setEnabled(false);
    globals().TextFileName.clear();
    m_linkedFileMissing = false;
    SaveText(false);
    m_rtb->setFocus();
}

// Unlike newText, does nothing on an empty text, offers no save, and calls the panels seam before
// clearing.
void TextReader::closeText()
{
    if (m_rtb->document()->isEmpty())
        return;
    const ui::Answer a = ui::message(tr("Would you like to delete this text ?"), baseTitle(),
                                     ui::Icon::Question, ui::Buttons::YesNo, this);
    if (a != ui::Answer::Yes)
        return;
    seams().panels().EA9710TextReaderClear();
    m_rtb->clear();
    resetTypingFormat();
    m_buttons[kSaveButton]->setEnabled(false);
    globals().TextFileName.clear();
    m_linkedFileMissing = false;
    m_rtb->setFocus();
}

namespace {

// filterIndex counts from 0, so 1 is the RTF filter; SaveText picks 2 for text files.
ui::FileDialog scriptDialog(const QString &title)
{
    ui::FileDialog d;
    d.title = title;
    d.folder = dialogFolder({globals().TextFilePath});
    d.filters = {TextReader::tr("All files (*.*)"), TextReader::tr("RTF files (*.rtf)"),
                 TextReader::tr("Text files (*.txt)")};
    d.filterIndex = 1;
    // The reader asks about an existing file itself.
    d.confirmOverwrite = false;
    return d;
}

} // namespace

// Reads into a new document carrying the box's default font; on failure it is deleted, the error
// reported and the shown text kept. plainInSystemFont sets a plain-text file to 8-point System,
// normal, upright and black; scriptChanged passes false.
bool TextReader::loadFile(const QString &path, ScriptType type, bool plainInSystemFont)
{
    // Read beside the shown text, so a file that cannot be read leaves the script as it was.
    auto *document = new QTextDocument(m_rtb);
    document->setDefaultFont(m_rtb->document()->defaultFont());
    QString error;
    if (!readScript(path, type, *document, &error)) {
        delete document;
        report("LoadText", error);
        return false;
    }
    if (type == ScriptType::PlainText && plainInSystemFont) {
        QTextCharFormat system;
        system.setFontFamilies(QStringList{QStringLiteral("System")});
        system.setFontPointSize(8);
        system.setFontWeight(QFont::Normal);
        system.setFontItalic(false);
        system.setForeground(QColor(Qt::black));
        QTextCursor all(document);
        all.select(QTextCursor::Document);
        all.setCharFormat(system);
    }
    // The text box deletes the document it owned.
    m_rtb->setDocument(document);
    m_rtb->moveCursor(QTextCursor::Start);
    return true;
}

// SaveText and scriptChanged rebuild the full path by joining TextFilePath and TextFileName.
void TextReader::linkTo(const QString &path)
{
    ProgramState &g = globals();
    g.TextFilePath = FolderFromPath(path);
    g.TextFileName = SoundNameFromPath(path);
    m_linkedFileMissing = false;
    m_buttons[kSaveButton]->setEnabled(true);
}

// The existence and type checks stop with a message before anything is read, and a failed read
// keeps the old link.
void TextReader::LoadText()
{
    const auto choice = ui::service().openFile(scriptDialog(tr("Load Text File...")), false, this);
    if (!choice || choice->paths.isEmpty())
        return;
    const QString path = choice->paths.first();
    if (!FileExists(path)) {
        ui::message(tr("File not found!"), tr("Load Error"), ui::Icon::Critical, ui::Buttons::Ok,
                    this);
        return;
    }
    const ScriptType type = scriptType(path);
    if (type == ScriptType::None) {
        ui::message(tr("Only rich text (.rtf) and text (.txt) files can be used as a script."),
                    tr("Load Error"), ui::Icon::Exclamation, ui::Buttons::Ok, this);
        return;
    }
    if (!loadFile(path, type, true))
        return;
    linkTo(path);
    showLinked();
    seams().panels().EA9710TextReaderLoad(panelTextName(globals().TextFileName));
}

// Saving under the linked name needs a name that is set and a file that was found; otherwise the
// dialog asks. The write must succeed before the path is linked and the panels told.
void TextReader::SaveText(bool underLinkedName)
{
    ProgramState &g = globals();
    QString path;
    if (underLinkedName && !g.TextFileName.isEmpty() && !m_linkedFileMissing) {
        path = g.TextFilePath + g.TextFileName;
    } else {
        ui::FileDialog d = scriptDialog(tr("Save Text File..."));
        const ScriptType linked = scriptType(g.TextFileName);
        d.filterIndex = linked == ScriptType::PlainText ? 2 : 1;
        if (!g.TextFileName.isEmpty())
            d.fileName = g.TextFileName.left(g.TextFileName.size() - 4);
        const auto choice = ui::service().saveFile(d, this);
        if (!choice || choice->paths.isEmpty())
            return;
        path = choice->paths.first();
        // A name typed without an ending takes the one of the chosen filter.
        if (!SoundNameFromPath(path).contains(QLatin1Char('.')))
            path += filterExtension(choice->filterIndex);
        if (scriptType(path) == ScriptType::None) {
            ui::message(tr("Only rich text (.rtf) and text (.txt) files can be saved."),
                        tr("File Error"), ui::Icon::Exclamation, ui::Buttons::Ok, this);
            return;
        }
        // With the dialog's own prompt off, this is the only overwrite question.
        if (FileExists(path)) {
            const ui::Answer a = ui::message(tr("File exists! Overwrite?"), tr("File Error"),
                                             ui::Icon::Question, ui::Buttons::YesNo, this);
            if (a != ui::Answer::Yes)
                return;
        }
    }
    if (const Result<> written = writeScript(path, scriptType(path), *m_rtb->document());
        !written) {
        ShowErrorMessage(QStringLiteral("SaveText"), written.error());
        return;
    }
    linkTo(path);
    showLinked();
    seams().panels().EA9710TextReaderLoad(panelTextName(g.TextFileName));
}

void TextReader::PrintText()
{
    const QTextCursor cursor = m_rtb->textCursor();
    QPrinter printer;
    const auto range = ui::service().print(printer, cursor.hasSelection(), this);
    if (!range)
        return;
    // The selection is copied with its formats into a spare document so that only it is printed.
    if (*range == ui::PrintRange::Selection && cursor.hasSelection()) {
        QTextDocument selection;
        selection.setDefaultFont(m_rtb->document()->defaultFont());
        QTextCursor(&selection).insertFragment(cursor.selection());
        selection.print(&printer);
    } else {
        m_rtb->document()->print(&printer);
    }
    if (printer.printerState() == QPrinter::Error)
        report("PrintText", tr("The text could not be printed."));
}

// A cancel stores an empty string, so the next box opens blank; a blank or whitespace-only entry
// ends the search.
void TextReader::FindText()
{
    const std::optional<QString> answer = ui::service().inputBox(
        tr("Search for..."), QStringLiteral("Text Reader"), m_lastSearchText, this);
    m_lastSearchText = answer.value_or(QString());
    QCoreApplication::processEvents();
    const QString wanted = m_lastSearchText;
    if (wanted.trimmed().isEmpty())
        return;
    QTextCursor from = m_rtb->textCursor();
    // Behind the previous hit, so the same word is not found twice.
    from.setPosition(from.selectionEnd());
    // Whole words, case-insensitive by default, forward from the selection's end with no wrap; the
    // hit selects the word, so a repeated search goes on past it.
    const QTextCursor hit = m_rtb->document()->find(wanted, from, QTextDocument::FindWholeWords);
    if (hit.isNull()) {
        ui::message(tr("Search text not found!"), QStringLiteral("Text Reader"),
                    ui::Icon::Exclamation, ui::Buttons::Ok, this);
        return;
    }
    m_rtb->setTextCursor(hit);
}

// Family, weight and italic always apply; size and colour only when valid, so a font given by
// pixel size keeps the current point size.
void TextReader::SelectFont()
{
    const QTextCharFormat current = m_rtb->currentCharFormat();
    ui::FontAndColour initial{current.font(), current.foreground().color()};
    const auto chosen = ui::service().fontAndColour(initial, this);
    if (!chosen)
        return;
    QTextCharFormat f;
    f.setFontFamilies(QStringList{chosen->font.family()});
    if (chosen->font.pointSizeF() > 0)
        f.setFontPointSize(chosen->font.pointSizeF());
    f.setFontWeight(chosen->font.bold() ? QFont::Bold : QFont::Normal);
    f.setFontItalic(chosen->font.italic());
    if (chosen->colour.isValid())
        f.setForeground(chosen->colour);
    m_rtb->mergeCurrentCharFormat(f);
}

// The formats of every piece of text in the selection; with none, the typing format.
std::vector<QTextCharFormat> TextReader::selectionFormats() const
{
    const QTextCursor cursor = m_rtb->textCursor();
    if (!cursor.hasSelection())
        return {m_rtb->currentCharFormat()};
    std::vector<QTextCharFormat> formats;
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const QTextDocument *document = m_rtb->document();
    for (QTextBlock b = document->findBlock(start); b.isValid() && b.position() < end;
         b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // Only fragments overlapping the range count, not those merely touching it: with
            // fragments 'ab' and 'cd' and 'bc' selected (1 to 3), both formats are taken.
            if (f.position() < end && f.position() + f.length() > start)
                formats.push_back(f.charFormat());
        }
    }
    if (formats.empty())
        formats.push_back(m_rtb->currentCharFormat());
    return formats;
}

namespace {

// 19 is bold, as any weight above normal, 20 italic, and any other index underline.
bool hasAttribute(const QTextCharFormat &f, int index)
{
    switch (index) {
    case 19: return f.fontWeight() > QFont::Normal;
    case 20: return f.fontItalic();
    default: return f.fontUnderline();
    }
}

// No horizontal flag reads as left, so a paragraph with default alignment matches the left button.
Qt::Alignment horizontal(Qt::Alignment a)
{
    a &= Qt::AlignHorizontal_Mask;
    return a ? a : Qt::Alignment(Qt::AlignLeft);
}

} // namespace

// On when no piece has the attribute, off when any does: a half-bold selection becomes all normal.
// The merge covers the selection, or the typing format without one.
void TextReader::toggleAttribute(int index)
{
    const std::vector<QTextCharFormat> formats = selectionFormats();
    const bool offThroughout = std::none_of(formats.begin(), formats.end(), [&](const auto &f) {
        return hasAttribute(f, index);
    });
    QTextCharFormat change;
    if (index == 19)
        change.setFontWeight(offThroughout ? QFont::Bold : QFont::Normal);
    else if (index == 20)
        change.setFontItalic(offThroughout);
    else
        change.setFontUnderline(offThroughout);
    m_rtb->mergeCurrentCharFormat(change);
    m_buttons[std::size_t(index)]->setChecked(offThroughout);
}

// Sets the alignment of the paragraphs under the cursor and checks only the matching one of the
// three buttons.
void TextReader::align(int index)
{
    const Qt::Alignment a = index == 23   ? Qt::AlignLeft
                            : index == 24 ? Qt::AlignHCenter
                                          : Qt::AlignRight;
    m_rtb->setAlignment(a);
    for (int i = 23; i <= 25; ++i)
        m_buttons[std::size_t(i)]->setChecked(i == index);
}

// A button is checked only when every piece has the attribute, so a half-bold selection shows bold
// off.
void TextReader::ShowFormat()
{
    const std::vector<QTextCharFormat> formats = selectionFormats();
    for (int index = 19; index <= 21; ++index) {
        const bool throughout = std::all_of(formats.begin(), formats.end(), [&](const auto &f) {
            return hasAttribute(f, index);
        });
        m_buttons[std::size_t(index)]->setChecked(throughout);
    }
    // One alignment for every paragraph of the selection, or the buttons stay as they are.
    const QTextCursor cursor = m_rtb->textCursor();
    const QTextDocument *document = m_rtb->document();
    const QTextBlock first = document->findBlock(cursor.selectionStart());
    const QTextBlock last = document->findBlock(cursor.selectionEnd());
    const Qt::Alignment a = horizontal(first.blockFormat().alignment());
    // The walk ends at the block holding the selection's end; any paragraph that differs returns
    // before the buttons change.
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        if (horizontal(b.blockFormat().alignment()) != a)
            return;
        if (b == last)
            break;
    }
    m_buttons[23]->setChecked(a == Qt::AlignLeft);
    m_buttons[24]->setChecked(a == Qt::AlignHCenter);
    m_buttons[25]->setChecked(a == Qt::AlignRight);
}

// ---- The playlist's link

void TextReader::scriptChanged()
{
    // A missing file puts a notice in the box and marks the link missing for SaveText; a file of
    // unknown type is not read, yet quick save is enabled and the link shown.
    const ProgramState &g = globals();
    const QString path = g.TextFilePath + g.TextFileName;
    if (!FileExists(path)) {
        m_linkedFileMissing = true;
        setWindowTitle(baseTitle());
        m_rtb->setPlainText(
            tr("The textfile (%1) associated with this Playlist could not be found!").arg(path));
        return;
    }
    m_linkedFileMissing = false;
    const ScriptType type = scriptType(path);
    if (type != ScriptType::None)
        loadFile(path, type, false);
    m_buttons[kSaveButton]->setEnabled(true);
    showLinked();
}

// Always empties the box; only for a new playlist are the title, quick save and every sound name
// reset, the names to '---'.
void TextReader::clearScript(bool newPlaylist)
{
    m_rtb->clear();
    m_linkedFileMissing = false;
    if (!newPlaylist)
        return;
    setWindowTitle(baseTitle());
    m_buttons[kSaveButton]->setEnabled(false);
    for (int c = 0; c < int(m_soundNames.size()); ++c)
        setSoundName(c, QStringLiteral("---"), false);
}

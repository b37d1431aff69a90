// The overview's layout: the block the playlist and layout files carry, the layout files and
// the three layout commands of the File menu.

#include "views/OVForm.h"

#include "views/ColumnFitter.h"
#include "views/OverviewColumns.h"
#include "views/OverviewDelegate.h"
#include "views/OverviewModel.h"
#include "views/WindowsColour.h"

#include "core/FileWriting.h"
#include "core/Helpers.h"
#include "core/OverviewLayoutState.h"
#include "core/ProgramState.h"
#include "core/Report.h"
#include "platform/ui/UiService.h"
#include "presets/OverviewLayoutBlock.h"
#include "presets/PlaylistReading.h"
#include "presets/PlaylistText.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTableView>

#include <algorithm>
#include <numeric>

namespace {

// Packs the colour as red in the low byte, green in the next and blue in the third, e.g. red 255,
// green 128, blue 0 gives 255 + 128·256 = 33023; applyLayout turns the stored value back through
// windowsColour.
std::int32_t windowsColourValue(const QColor &colour)
{
    return std::int32_t(colour.red() | colour.green() << 8 | colour.blue() << 16);
}

// A layout folder that has gone is forgotten; the dialogs then open in the operator's home.
ui::FileDialog layoutDialog(const QString &title)
{
    // A reference into the shared layout state, so clearing it also forgets the folder for every
    // later layout dialog.
    QString &folder = overviewLayoutState().OverviewLayoutFolder;
    if (!FolderExists(folder))
        folder.clear();
    ui::FileDialog d;
    d.title = title;
    d.folder = dialogFolder({folder});
    d.filters = {OVForm::tr("All files (*.*)"),
                 OVForm::tr("Overview layout files (*.lov)")};
    d.filterIndex = 1;
    // The window asks its own question before an existing file is replaced.
    d.confirmOverwrite = false;
    return d;
}

// A chosen path takes ".lov" unless it holds it somewhere (letter case counts).
QString withLayoutExtension(QString path)
{
    // The test is case-sensitive and looks anywhere in the path, so "show.lov.bak" stays as
    // chosen, while "Show.LOV" becomes "Show.LOV.lov".
    if (!path.contains(QLatin1String(".lov")))
        path += QLatin1String(".lov");
    return path;
}

} // namespace

// ---- Fonts

void OVForm::setGridFont(const QFont &font)
{
    // Bold and italic are dropped here, and the symbol cells are refreshed too, unlike the layout
    // path, which keeps the block's bold and italic.
    QFont f = font;
    f.setBold(false);
    f.setItalic(false);
    applyGridFont(f, true);
}

// The row height follows the font, e.g. a font 16 pixels high gives rows of 22; the fitter gets
// both fonts, so later fits measure with the fonts now in force.
void OVForm::applyGridFont(const QFont &font, bool symbolCells)
{
    m_grid->setFont(font);
    m_grid->verticalHeader()->setFont(font);
    m_grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(font, m_grid).height() + 6);
    if (symbolCells) {
        // The transport columns keep their symbol font at the grid's size.
        QFont symbols(QStringLiteral("Webdings"));
        symbols.setPointSizeF(font.pointSizeF());
        // The loop runs from the play button to the forward button inclusive and relies on the
        // transport columns being numbered one after another; it sets the font on every row.
        for (int k = OverviewColPlayButton; k <= OverviewColForwardButton; ++k) {
            for (int r = 0; r < overview::kRows; ++r)
                m_model.setCellFont(r, k, symbols);
        }
    }
    m_fitter->setFonts(font, m_grid->horizontalHeader()->font());
}

// The header size comes from the grid's point size through overviewHeaderSize; the corner widget,
// when there is one, takes the same font.
void OVForm::setHeaderFontFor(double gridSize)
{
    QFont header(QStringLiteral("Tahoma"));
    header.setPointSizeF(overviewHeaderSize(gridSize));
    m_grid->horizontalHeader()->setFont(header);
    if (m_corner)
        m_corner->setFont(header);
    m_fitter->setFonts(m_grid->font(), header);
}

// With selectedToo the selected cells' text takes the colour in both active and inactive windows;
// a loaded layout passes false and leaves the selection colour as it was.
void OVForm::setTextColour(const QColor &colour, bool selectedToo)
{
    m_textColour = colour;
    m_delegate->setTextColour(colour);
    if (selectedToo) {
        QPalette pal = m_grid->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            pal.setColor(group, QPalette::HighlightedText, colour);
        m_grid->setPalette(pal);
    }
    m_grid->viewport()->update();
}

// The header's limits are freed before its width is fixed again; the width is its size hint, but
// never less than the fitter's minimum.
void OVForm::fitChannelColumn()
{
    QHeaderView *side = m_grid->verticalHeader();
    side->setMinimumWidth(0);
    side->setMaximumWidth(QWIDGETSIZE_MAX);
    side->setFixedWidth(std::max(ColumnFitter::minimumWidth(), side->sizeHint().width()));
}

// ---- Widths by grid column, in twips; column 0 is the channel numbers.

int OVForm::columnWidthPixels(int gridColumn) const
{
    // Column 0 has no header section; its width is that of the vertical header.
    if (gridColumn == 0)
        return m_grid->verticalHeader()->width();
    QHeaderView *top = m_grid->horizontalHeader();
    const int logical = logicalColumnAt(gridColumn);
    if (!top->isSectionHidden(logical))
        return top->sectionSize(logical);
    // A hidden column keeps the width it comes back with; the header shows it only unhidden.
    const QSignalBlocker quiet(top);
    top->setSectionHidden(logical, false);
    const int width = top->sectionSize(logical);
    top->setSectionHidden(logical, true);
    return width;
}

// A width read from a block is given back as read when its column still has the pixels it came to
// then, so saving right after a load writes the same twips, not pixels × kTwipsPerPixel with its
// rounding loss.
int OVForm::columnWidthTwips(int gridColumn) const
{
    const int pixels = columnWidthPixels(gridColumn);
    const std::optional<WidthRead> &read = m_widthsRead[std::size_t(gridColumn)];
    // Under autosize the widths are the fitter's, whatever the file said: the file's stay.
    if (read
        && (read->pixels == pixels
            || (m_autosizeRead && overviewLayoutState().OverviewAutoSizeColumns)))
        return read->twips;
    // A width changed since the load, or never read, is converted from pixels.
    return pixels * kTwipsPerPixel;
}

// Data columns are held to the fitter's minimum width; the channel column takes the exact
// converted width with no minimum.
void OVForm::setColumnWidthTwips(int gridColumn, int twips)
{
    const int pixels = std::max(overview::pixels(twips), ColumnFitter::minimumWidth());
    if (gridColumn == 0) {
        QHeaderView *side = m_grid->verticalHeader();
        side->setMinimumWidth(0);
        side->setFixedWidth(overview::pixels(twips));
        return;
    }
    QHeaderView *top = m_grid->horizontalHeader();
    const int logical = logicalColumnAt(gridColumn);
    if (!top->isSectionHidden(logical)) {
        top->resizeSection(logical, pixels);
        return;
    }
    const QSignalBlocker quiet(top);
    top->setSectionHidden(logical, false);
    top->resizeSection(logical, pixels);
    top->setSectionHidden(logical, true);
}

// ---- The block

QStringList OVForm::layoutBlockLines() const
{
    // Places come from the shared state by logical column, hidden flags by grid column 1 onward,
    // and widths cover grid columns 0 to kOverviewColumns, one more entry than there are data
    // columns.
    OverviewLayout l;
    const QFont font = m_grid->font();
    l.fontName = font.family();
    l.fontSize = float(font.pointSizeF());
    l.bold = font.bold();
    l.italic = font.italic();
    l.colour = windowsColourValue(m_textColour);
    for (int k = 0; k < kOverviewColumns; ++k)
        l.places.push_back(int(overviewLayoutState().OverviewCol[k]));
    const QHeaderView *top = m_grid->horizontalHeader();
    for (int c = 1; c <= kOverviewColumns; ++c)
        l.hidden.push_back(top->isSectionHidden(logicalColumnAt(c)));
    l.autosize = overviewLayoutState().OverviewAutoSizeColumns;
    for (int c = 0; c <= kOverviewColumns; ++c)
        l.widths.push_back(columnWidthTwips(c));
    return overviewLayoutLines(l);
}

bool OVForm::readLayoutBlock(const QStringList &lines, qsizetype &next, int columns)
{
    // Only the column counts of the three file formats are accepted; any other count returns false
    // without reading or moving next.
    CHECK_OR(columns == 30 || columns == 22 || columns == 21, return false);
    const OverviewLayoutRead read = readOverviewLayoutBlock(lines, next, columns);
    // The layout is applied even when the block ended early, so what was read still takes effect;
    // the result tells the caller whether the block was whole.
    applyLayout(read, columns);
    return read.complete;
}

void OVForm::applyLayout(const OverviewLayoutRead &read, int columns)
{
    const OverviewLayout &l = read.layout;
    QHeaderView *top = m_grid->horizontalHeader();
    // Once the block is applied (its widths, or autosize's), each width read is remembered
    // with the pixels its column came to.
    const auto rememberWidths = qScopeGuard([this, &l] {
        m_widthsRead.fill(std::nullopt);
        // Both sizes bound the loop, so a block with fewer widths leaves the remaining entries
        // empty.
        for (int c = 0; c < int(l.widths.size()) && c < int(m_widthsRead.size()); ++c)
            m_widthsRead[std::size_t(c)] = WidthRead{l.widths[c], columnWidthPixels(c)};
        m_autosizeRead = l.autosize;
    });
    // Each column goes to its place, lowest place first: a move then never shifts a column
    // already placed, so every column lands where the block puts it, whatever the order was.
    std::vector<int> order(l.places.size());
    // Example: places {2, 0, 1} give the order {1, 2, 0}; the stable sort keeps columns with equal
    // places in index order.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return l.places[a] < l.places[b]; });
    for (int k : order) {
        // The current place is read again each time, since an earlier move can have shifted this
        // column.
        const int from = int(overviewLayoutState().OverviewCol[k]);
        if (from != l.places[k])
            moveColumn(from, l.places[k]);
        SortOverviewColums();
    }
    // Hidden flags are by grid column, starting at 1, after the columns are in their places.
    for (int c = 1; c <= int(l.hidden.size()); ++c)
        top->setSectionHidden(logicalColumnAt(c), l.hidden[c - 1]);
    // The autosize switch is only touched when the block carried the flag.
    if (read.autosizeRead)
        setAutoSizeColumns(l.autosize);
    // Explicit widths apply only without autosize; with autosize the fitter sets them once the
    // fonts are known.
    if (!l.autosize) {
        for (int c = 0; c < int(l.widths.size()); ++c)
            setColumnWidthTwips(c, l.widths[c]);
    }
    // A block without its font values stops after places, hiding and widths.
    if (!read.valuesRead)
        return;
    QFont font(l.fontName);
    font.setPointSizeF(l.fontSize);
    font.setBold(l.bold);
    font.setItalic(l.italic);
    // The symbol cells get their font only from a block with all the columns; an older block with
    // 21 or 22 columns leaves the transport cells' font as it is.
    applyGridFont(font, columns == kOverviewColumns);
    setTextColour(windowsColour(std::uint32_t(l.colour)), false);
    setHeaderFontFor(l.fontSize);
    // The fit runs after the new grid and header fonts, so it measures with them.
    if (l.autosize) {
        m_fitter->fitAll();
        fitChannelColumn();
    }
    // An incomplete block stops before the menu ticks are matched.
    if (!read.complete)
        return;
    // A block that was complete but not properly closed is still used; it only leaves a debug
    // message.
    if (!read.closed)
        AddDebugMessage(QStringLiteral("Unexpected length of overview layout data!\r\n"));
    MatchMenuToHiddenColumns();
}

// ---- Layout files

void OVForm::Load_Overview_Layout(const QString &path)
{
    // A file that cannot be opened reports error 53 and changes nothing.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowErrorMessage(QStringLiteral("Load_Overview_Layout"),
                         {53, QStringLiteral("File not found")});
        return;
    }
    PlaylistLines in(file.readAll());
    file.close();
    const QStringList &lines = in.lines();
    // An empty file gives an empty first line, so no format matches, columns stays 0 and only the
    // menu ticks are matched.
    const QString first = lines.value(0);
    int columns = 0;
    if (first == QLatin1String("Fileformat 3"))
        columns = 30;
    else if (first == QLatin1String("Fileformat 2"))
        columns = 22;
    else if (first == QLatin1String("Fileformat 1"))
        columns = 21;
    if (columns) {
        // Reading starts on the line after the format line.
        qsizetype next = 1;
        if (!readLayoutBlock(lines, next, columns)) {
            // The error depends on where reading stopped: a file cut short after its format line
            // runs next to the end and gives 62; a bad value earlier gives 13.
            const RunError error = next >= lines.size()
                                       ? RunError{62, QStringLiteral("Input past end of file")}
                                       : RunError{13, QStringLiteral("Type mismatch")};
            ShowErrorMessage(QStringLiteral("Load_Overview_Layout"), error);
            return;
        }
    }
    MatchMenuToHiddenColumns();
}

void OVForm::mnuOverviewLoadLayout_Click()
{
    const auto choice = ui::service().openFile(
        layoutDialog(tr("Load Overview Layout")), false, this);
    // Pending events run before the load or any further steps start.
    QCoreApplication::processEvents();
    if (!choice || choice->paths.isEmpty())
        return;
    // Only the first chosen path is used, with the extension added when missing.
    Load_Overview_Layout(withLayoutExtension(choice->paths.constFirst()));
}

void OVForm::mnuOverviewSaveLayout_Click()
{
    const auto choice = ui::service().saveFile(
        layoutDialog(tr("Save Overview Layout")), this);
    QCoreApplication::processEvents();
    if (!choice || choice->paths.isEmpty())
        return;
    const QString path = withLayoutExtension(choice->paths.constFirst());
    // This is the overwrite question the dialog was told not to ask.
    if (QFile::exists(path)) {
        ui::Message m;
        m.text = tr("File exists! Overwrite?");
        m.title = tr("File Error");
        m.icon = ui::Icon::Question;
        m.buttons = ui::Buttons::YesNo;
        m.defaultAnswer = ui::Answer::No;
        // Any answer but Yes, closing the box included, leaves the file alone.
        if (ui::service().message(m, this) != ui::Answer::Yes)
            return;
    }
    // The old file stays whole until the new one is complete.
    QStringList lines{QStringLiteral("Fileformat 3")};
    // "Fileformat 3" marks the block with all columns, the format Load_Overview_Layout reads with
    // 30 columns.
    lines << layoutBlockLines();
    if (const Result<> written = replaceFileContents(path, playlistFileBytes(lines)); !written)
        ShowErrorMessage(QStringLiteral("mnuOverviewSaveLayout"), written.error());
}

void OVForm::mnuOverviewResetLayout_Click()
{
    ResetOverviewColumns();
}

// Ticks are matched by logical column, as the View menu's toggled handler hides them; setChecked
// fires that handler only on a change, and it sets the hidden state the tick already shows.
void OVForm::MatchMenuToHiddenColumns()
{
    const QHeaderView *top = m_grid->horizontalHeader();
    for (int k = 0; k < kOverviewColumns; ++k) {
        // An item can be empty before the menus are built.
        if (m_columnItems[k])
            m_columnItems[k]->setChecked(!top->isSectionHidden(k));
    }
}

/*
 * Stores the overview grid as a fixed array of cells, one per channel and logical column, plus one
 * colour per channel for the vertical header, and exposes it to views through QAbstractTableModel
 * roles. Each setter finds its cell through cell(), returns early when the value would not change,
 * and emits dataChanged for that single cell. Text changes also emit textChanged with the old
 * text, so listeners can re-measure column widths. Header texts and alignment come from the
 * overview column table, and the model is flat: a valid parent has no rows.
 */
#include "views/OverviewModel.h"

#include <algorithm>

// The colour data() reports for any cell that has no background of its own.
const QColor OverviewModel::kCellBackground = QColor(224, 223, 227);

OverviewModel::OverviewModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

int OverviewModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : overview::kRows;
}

int OverviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kOverviewColumns;
}

// The one bounds check every accessor relies on, for both channel and column.
bool OverviewModel::valid(int channel, int column)
{
    return channel >= 0 && channel < overview::kRows && column >= 0 && column < kOverviewColumns;
}

OverviewModel::Cell *OverviewModel::cell(int channel, int column)
{
    // Outside the grid this gives null, which every caller treats as nothing to do.
    CHECK_OR(valid(channel, column), return nullptr);
    return &m_cells[channel][column];
}

const OverviewModel::Cell *OverviewModel::cell(int channel, int column) const
{
    CHECK_OR(valid(channel, column), return nullptr);
    return &m_cells[channel][column];
}

void OverviewModel::changed(int channel, int column)
{
    // The index is built afresh, so the signal covers exactly one cell.
    const QModelIndex at = index(channel, column);
    emit dataChanged(at, at);
}

// No bounds check here; both callers pass a column already checked.
static Qt::Alignment alignmentOf(int column)
{
    return overview::kColumns[column].align == overview::Align::Left
               ? Qt::AlignLeft | Qt::AlignVCenter
               : Qt::AlignCenter;
}

QVariant OverviewModel::data(const QModelIndex &index, int role) const
{
    // An index outside the grid gets an empty variant for every role.
    if (!index.isValid() || !valid(index.row(), index.column()))
        return {};
    const Cell &c = m_cells[index.row()][index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return c.text;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignmentOf(index.column()));
    case Qt::BackgroundRole:
        // An invalid back colour becomes the grid default, so the delegate always receives a
        // colour.
        return c.back.isValid() ? c.back : kCellBackground;
    case Qt::ForegroundRole:
        // An empty variant here makes the delegate fall back to its own text colour.
        return c.fore.isValid() ? QVariant(c.fore) : QVariant();
    case Qt::FontRole:
        // Without a font of its own the cell reports none, and the delegate uses the view's font.
        return c.ownFont ? QVariant(c.font) : QVariant();
    case PictureRole:
        // Stored as int; the delegate casts it back to Picture.
        return int(c.picture);
    case FloodRole:
        return c.flood;
    default:
        return {};
    }
}

QVariant OverviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        // Horizontal sections are logical columns, so section k shows kColumns[k]'s header.
        if (section < 0 || section >= kOverviewColumns)
            return {};
        if (role == Qt::DisplayRole)
            return overview::headerText(section);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(alignmentOf(section));
        return {};
    }
    if (section < 0 || section >= overview::kRows)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // Rows are shown one-based: row 0 shows "1".
        return QString::number(section + 1);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::BackgroundRole:
        // An unset state colour gives an empty variant, so the header paints with the palette.
        return m_state[section].isValid() ? QVariant(m_state[section]) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags OverviewModel::flags(const QModelIndex &index) const
{
    // Every valid cell is enabled and selectable, and none is editable.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void OverviewModel::setText(int channel, int column, const QString &text)
{
    Cell *c = cell(channel, column);
    // Writing the same text emits nothing, so refilling a row costs no signals for cells that keep
    // their text.
    if (!c || c->text == text)
        return;
    // The old text is taken out in the same step, so textChanged can carry what was replaced.
    const QString old = std::exchange(c->text, text);
    changed(channel, column);
    emit textChanged(channel, column, old);
}

QString OverviewModel::text(int channel, int column) const
{
    const Cell *c = cell(channel, column);
    return c ? c->text : QString();
}

void OverviewModel::setFlood(int channel, int column, int percent)
{
    Cell *c = cell(channel, column);
    // A stale position beyond the sound must not draw past the cell.
    percent = std::clamp(percent, 0, 100);
    if (!c || c->flood == percent)
        return;
    c->flood = percent;
    changed(channel, column);
}

int OverviewModel::flood(int channel, int column) const
{
    const Cell *c = cell(channel, column);
    return c ? c->flood : 0;
}

void OverviewModel::setPicture(int channel, int column, Picture picture)
{
    Cell *c = cell(channel, column);
    if (!c || c->picture == picture)
        return;
    c->picture = picture;
    changed(channel, column);
}

OverviewModel::Picture OverviewModel::picture(int channel, int column) const
{
    const Cell *c = cell(channel, column);
    return c ? c->picture : Picture::None;
}

void OverviewModel::setBackground(int channel, int column, const QColor &colour)
{
    Cell *c = cell(channel, column);
    if (!c || c->back == colour)
        return;
    c->back = colour;
    changed(channel, column);
}

QColor OverviewModel::background(int channel, int column) const
{
    const Cell *c = cell(channel, column);
    return c ? c->back : QColor();
}

void OverviewModel::setForeground(int channel, int column, const QColor &colour)
{
    Cell *c = cell(channel, column);
    if (!c || c->fore == colour)
        return;
    c->fore = colour;
    changed(channel, column);
}

void OverviewModel::setCellFont(int channel, int column, const QFont &font)
{
    Cell *c = cell(channel, column);
    if (!c)
        return;
    // A font equal to the default QFont counts as no font of its own, which is how a cell returns
    // to the grid's font.
    c->ownFont = font != QFont();
    c->font = font;
    // Unlike the other setters, this signals even when the font is unchanged.
    changed(channel, column);
    // The width of the text may change with its font.
    emit textChanged(channel, column, c->text);
}

bool OverviewModel::hasCellFont(int channel, int column) const
{
    const Cell *c = cell(channel, column);
    return c && c->ownFont;
}

QFont OverviewModel::cellFont(int channel, int column) const
{
    const Cell *c = cell(channel, column);
    return c && c->ownFont ? c->font : QFont();
}

void OverviewModel::setStateColour(int channel, const QColor &colour)
{
    // The state colour belongs to the vertical header, so it signals stateColourChanged rather
    // than dataChanged.
    CHECK_OR(channel >= 0 && channel < overview::kRows, return );
    if (m_state[channel] == colour)
        return;
    m_state[channel] = colour;
    emit stateColourChanged(channel);
}

QColor OverviewModel::stateColour(int channel) const
{
    CHECK_OR(channel >= 0 && channel < overview::kRows, return {});
    return m_state[channel];
}

void OverviewModel::clearTexts()
{
    // Only texts are emptied; fonts, pictures, bars and colours are kept.
    for (auto &row : m_cells) {
        for (Cell &c : row)
            c.text.clear();
    }
    // One change over the whole grid, limited to the display role, instead of one per cell;
    // allTextsCleared takes the place of per-cell textChanged.
    emit dataChanged(index(0, 0), index(overview::kRows - 1, kOverviewColumns - 1),
                     {Qt::DisplayRole});
    emit allTextsCleared();
}

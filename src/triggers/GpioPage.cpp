/*
 * Builds the GPI/O page of the Options dialog and keeps it in step with the settings store and the
 * trigger tables. The constructor lays out the two option pairs, the chip row and a grid with a
 * header row plus one row per line, and wires each widget to write its setting straight into the
 * store. Every change of a Gpio-section setting, and each language change, runs refresh, which
 * rewrites every widget from the store and globals().triggers. Grid edits go through PickDelegate:
 * GPIOGrid_BeforeEdit supplies the pick list, GPIOGrid_ChangeEdit applies the item picked, and
 * GPIOGrid_AfterEdit applies a changed Invert box.
 */
#include "triggers/GpioPage.h"
#include "triggers/GpioBlock.h"
#include "triggers/GpioLines.h"
#include "triggers/PageText.h"

#include "core/Helpers.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Grid columns in display order; each value is the column index used with cell().
enum Column {
    ColPort,
    ColLine,
    ColDirection,
    ColFunction,
    ColInvert,
    ColInterval,
    ColDuration,
    ColStatus
};
constexpr int kColumns = 8;

class GpioPage;
// The one page, set by its constructor and cleared by its destructor; the free functions at the
// end reach the page only through it and do nothing while it is null.
GpioPage *g_page = nullptr;

// Twips as the grid's widths are given, at 15 twips a pixel.
constexpr int kWidths[kColumns] = {405, 405, 765, 2370, 570, 735, 735, 615};

// Edits a grid cell with a combo box holding the page's pick list; a cell whose list is empty gets
// no editor at all.
class PickDelegate final : public QStyledItemDelegate
{
public:
    PickDelegate(GpioPage &page, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_page(page)
    {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override;
    // Nothing to load here: createEditor has already set the combo's index from the cell's text.
    void setEditorData(QWidget *, const QModelIndex &) const override {}
    void setModelData(QWidget *editor, QAbstractItemModel *,
                      const QModelIndex &index) const override;

private:
    GpioPage &m_page;
};

class GpioPage final : public QObject
{
public:
    GpioPage(Options &dialog, QFrame *frame);
    ~GpioPage() override { g_page = nullptr; }

    // The pick list of a cell, empty when the cell cannot be edited (GPIOGrid_BeforeEdit).
    QStringList GPIOGrid_BeforeEdit(int row, int col) const;
    // Takes over the item picked (GPIOGrid_ChangeEdit).
    void GPIOGrid_ChangeEdit(int row, int col, int item, const QString &text);
    // Takes over a changed Invert box (GPIOGrid_AfterEdit).
    void GPIOGrid_AfterEdit(int row, int col);
    void refresh();
    void showStatus(int line, bool set);

private:
    QTableWidgetItem *cell(int row, int col);
    void fillHeader();
    void fitHeaderRow();
    QTableWidget *m_grid = nullptr;
    QRadioButton *m_on = nullptr;
    QRadioButton *m_off = nullptr;
    QRadioButton *m_global = nullptr;
    QRadioButton *m_playlist = nullptr;
    QLineEdit *m_chip = nullptr;
    QLineEdit *m_offsets = nullptr;
    bool m_filling = false;
};

QWidget *PickDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                    const QModelIndex &index) const
{
    const QStringList items = m_page.GPIOGrid_BeforeEdit(index.row(), index.column());
    if (items.isEmpty())
        return nullptr;
    auto *pick = named(new QComboBox(parent), QStringLiteral("GPIOGridPick"));
    pick->addItems(items);
    pick->setMaxVisibleItems(20);
    // indexOf gives -1 when the cell's text is not in the list, which leaves the combo without a
    // current item until the operator picks one.
    const int current = int(items.indexOf(index.data().toString()));
    pick->setCurrentIndex(current);
    // A pick is taken over at once, as the list closes.
    auto *self = const_cast<PickDelegate *>(this);
    // createEditor is const while commitData and closeEditor are signals of the non-const
    // delegate, hence the cast; committing first makes setModelData run before the combo closes.
    QObject::connect(pick, &QComboBox::activated, self, [self, pick] {
        emit self->commitData(pick);
        emit self->closeEditor(pick);
    });
    return pick;
}

void PickDelegate::setModelData(QWidget *editor, QAbstractItemModel *,
                                const QModelIndex &index) const
{
    auto *pick = static_cast<QComboBox *>(editor);
    // A combo with no current item (-1) leaves the line table and the store as they were.
    if (pick->currentIndex() >= 0)
        m_page.GPIOGrid_ChangeEdit(index.row(), index.column(), pick->currentIndex(),
                                   pick->currentText());
}

GpioPage::GpioPage(Options &dialog, QFrame *frame)
    : QObject(frame)
{
    g_page = this;
    auto *activate = named(new QGroupBox(frame), QStringLiteral("frmPIOActivate"));
    m_on = named(new QRadioButton(activate), QStringLiteral("optActivatePIO_0"));
    m_off = named(new QRadioButton(activate), QStringLiteral("optActivatePIO_1"));
    auto *activateLayout = new QHBoxLayout(activate);
    activateLayout->addWidget(m_on);
    activateLayout->addWidget(m_off);
    auto *configuration = named(new QGroupBox(frame), QStringLiteral("frmPIOConfiguration"));
    m_global = named(new QRadioButton(QStringLiteral("Global"), configuration),
                     QStringLiteral("optPIOConfiguration_0"));
    m_playlist = named(new QRadioButton(QStringLiteral("Playlist"), configuration),
                       QStringLiteral("optPIOConfiguration_1"));
    auto *configurationLayout = new QHBoxLayout(configuration);
    configurationLayout->addWidget(m_global);
    configurationLayout->addWidget(m_playlist);

    // Row 0 serves as the header and rows 1 to kGpioLines hold one line each, so both built-in
    // headers are hidden.
    m_grid = named(new QTableWidget(25, kColumns, frame), QStringLiteral("GPIOGrid"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_grid->setItemDelegate(new PickDelegate(*this, m_grid));
    for (int c = 0; c < kColumns; ++c)
        m_grid->setColumnWidth(c, kWidths[c] / 15);
    m_grid->setRowHeight(0, 450 / 15);
    m_grid->setWordWrap(true);
    for (int port = 0; port < 3; ++port)
        m_grid->setSpan(1 + 8 * port, ColPort, 8, 1);
    for (int row = 0; row <= kGpioLines; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            auto *item = new QTableWidgetItem;
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // Data rows only: Invert is a check box, Direction to Duration open a pick list, and
            // Port, Line and Status stay read-only.
            if (row > 0 && col == ColInvert)
                flags |= Qt::ItemIsUserCheckable;
            else if (row > 0 && col >= ColDirection && col <= ColDuration)
                flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            if (row == 0 || col <= ColLine)
                item->setBackground(m_grid->palette().button());
            m_grid->setItem(row, col, item);
        }
        if (row > 0) {
            // The port follows from the line: row 9 gives (9 - 1) / 8 + 1 = 2.
            cell(row, ColPort)->setText(QString::number((row - 1) / 8 + 1));
            cell(row, ColLine)->setText(QString::number(row));
        }
    }
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Only the operator's clicks on an Invert box count; refresh writes its cells with
        // m_filling set.
        if (!m_filling && item->column() == ColInvert && item->row() > 0)
            GPIOGrid_AfterEdit(item->row(), item->column());
    });

    // The module's chip and line offsets, with the simulator for a desk without hardware.
    auto *chipRow = new QHBoxLayout;
    m_chip = named(new QLineEdit(frame), QStringLiteral("txtGPIOChip"));
    m_offsets = named(new QLineEdit(frame), QStringLiteral("txtGPIOLineOffsets"));
    auto *simulatorButton =
        named(new QPushButton(frame), QStringLiteral("cmdGPIOSimulator"));
    chipRow->addWidget(named(new QLabel(frame), QStringLiteral("lblGPIOChip")));
    chipRow->addWidget(m_chip, 1);
    chipRow->addWidget(named(new QLabel(frame), QStringLiteral("lblGPIOLineOffsets")));
    chipRow->addWidget(m_offsets, 1);
    chipRow->addWidget(simulatorButton);

    auto *top = new QHBoxLayout;
    top->addWidget(activate);
    top->addWidget(configuration);
    auto *layout = new QVBoxLayout(frame);
    layout->addLayout(top);
    layout->addLayout(chipRow);
    layout->addWidget(m_grid, 1);

    SettingsStore &s = settingsStore();
    // Each control writes only the store; the store's changed signal below then refreshes the
    // page.
    connect(m_on, &QRadioButton::clicked, this,
            [] { settingsStore().setFlag(SettingKey::PIOActivate, true); });
    connect(m_off, &QRadioButton::clicked, this,
            [] { settingsStore().setFlag(SettingKey::PIOActivate, false); });
    connect(m_global, &QRadioButton::clicked, this,
            [] { settingsStore().setFlag(SettingKey::GPIOConfiguration, false); });
    connect(m_playlist, &QRadioButton::clicked, this,
            [] { settingsStore().setFlag(SettingKey::GPIOConfiguration, true); });
    connect(m_chip, &QLineEdit::editingFinished, this,
            [this] { settingsStore().setText(SettingKey::GPIOChip, m_chip->text().trimmed()); });
    connect(m_offsets, &QLineEdit::editingFinished, this, [this] {
        settingsStore().setText(SettingKey::GPIOLineOffsets, m_offsets->text().trimmed());
    });
    connect(simulatorButton, &QPushButton::clicked, this, [] {
        QWidget *window = gpioSimulatorWindow();
        window->show();
        fitOnScreen(window);
        window->raise();
    });
    // The store is the truth: whatever changes it (the loader, a playlist, a pick) shows here.
    connect(&s, &SettingsStore::changed, this, [this](SettingKey key) {
        if (settingInfo(key).section == SettingSection::Gpio)
            refresh();
    });
    // The dialog is not kept; later calls reach it through loadedOptions().
    Q_UNUSED(dialog);
    // The frames, the on/off options, the header cells and the lines without a function follow
    // the language.
    retranslateWith(frame, [this] {
        settingsStore().translateNoFunctionTexts();
        refresh();
    });
}

QTableWidgetItem *GpioPage::cell(int row, int col)
{
    return m_grid->item(row, col);
}

void GpioPage::fillHeader()
{
    // Port, Line, Invert and Status stay untranslated; the other four captions follow the
    // language.
    const QString headers[kColumns] = {QStringLiteral("Port"),
                                       QStringLiteral("Line"),
                                       QCoreApplication::translate("GpioPage", "Direction"),
                                       QCoreApplication::translate("GpioPage", "Function"),
                                       QStringLiteral("Invert"),
                                       QCoreApplication::translate("GpioPage", "Interval in msec."),
                                       QCoreApplication::translate("GpioPage", "Duration in sec."),
                                       QStringLiteral("Status")};
    for (int col = 0; col < kColumns; ++col)
        cell(0, col)->setText(headers[col]);
    fitHeaderRow();
}

void GpioPage::fitHeaderRow()
{
    // A column is at least as wide as the longest word of its caption, and the header row as
    // high as the captions wrap to; the design widths stay where they are wider.
    const QFontMetrics fm(m_grid->font());
    // The cell lays its text out at fractional widths and elides a word a fraction too wide,
    // so words are measured that way and rounded up.
    const QFontMetricsF exact(m_grid->font());
    // The cell's text margins and its grid line.
    const int margin = 2 * (m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr,
                                                         m_grid) + 1) + 1;
    // The header row is never lower than its design height of 450 / 15 = 30 pixels.
    int high = 450 / 15;
    for (int col = 0; col < kColumns; ++col) {
        const QString text = cell(0, col)->text();
        int widest = 0;
        for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = std::max(widest, int(std::ceil(exact.horizontalAdvance(word))));
        // Example: a widest word of 60 pixels with a margin of 7 widens a 27-pixel column to 67,
        // and the wrapped height is then measured at that width less the margin.
        const int width = std::max(kWidths[col] / 15, widest + margin);
        m_grid->setColumnWidth(col, width);
        high = std::max(high, fm.boundingRect(QRect(0, 0, width - margin, 1000),
                                              Qt::TextWordWrap, text).height() + 2);
    }
    m_grid->setRowHeight(0, high);
}

void GpioPage::refresh()
{
    // Both the blocker and m_filling keep the writes below from reaching itemChanged as edits.
    const QSignalBlocker quiet(m_grid);
    m_filling = true;
    const SettingsStore &s = settingsStore();
    m_grid->parentWidget()
        ->findChild<QGroupBox *>(QStringLiteral("frmPIOActivate"))
        ->setTitle(QCoreApplication::translate("GpioPage", "Activate GPI/O Interface"));
    m_grid->parentWidget()
        ->findChild<QGroupBox *>(QStringLiteral("frmPIOConfiguration"))
        ->setTitle(QCoreApplication::translate("GpioPage", "GPI/O configuration"));
    m_on->setText(QCoreApplication::translate("GpioPage", "On"));
    m_off->setText(QCoreApplication::translate("GpioPage", "Off"));
    QWidget *page = m_grid->parentWidget();
    page->findChild<QLabel *>(QStringLiteral("lblGPIOChip"))
        ->setText(QCoreApplication::translate("GpioPage", "Chip"));
    page->findChild<QLabel *>(QStringLiteral("lblGPIOLineOffsets"))
        ->setText(QCoreApplication::translate("GpioPage", "Line offsets"));
    page->findChild<QPushButton *>(QStringLiteral("cmdGPIOSimulator"))
        ->setText(QCoreApplication::translate("GpioPage", "Simulator..."));
    m_chip->setPlaceholderText(QCoreApplication::translate("GpioPage", "gpiochip0 / simulated"));
    m_on->setChecked(s.flag(SettingKey::PIOActivate));
    m_off->setChecked(!s.flag(SettingKey::PIOActivate));
    m_global->setChecked(!s.flag(SettingKey::GPIOConfiguration));
    m_playlist->setChecked(s.flag(SettingKey::GPIOConfiguration));
    // A field being typed in keeps its text, so a store change made elsewhere does not wipe the
    // operator's input.
    if (!m_chip->hasFocus())
        m_chip->setText(s.text(SettingKey::GPIOChip));
    if (!m_offsets->hasFocus())
        m_offsets->setText(s.text(SettingKey::GPIOLineOffsets));
    fillHeader();
    const TriggerTables &t = globals().triggers;
    for (int line = 1; line <= kGpioLines; ++line) {
        cell(line, ColDirection)->setText(lineDirection(line));
        cell(line, ColFunction)->setText(s.text(gpioLineKey(GpioStem::LineFunctionText, line)));
        // Any logic other than 1 shows as inverted.
        cell(line, ColInvert)
            ->setCheckState(t.PIOLineLogic[line] != 1 ? Qt::Checked : Qt::Unchecked);
        cell(line, ColInterval)->setText(gpioIntervalText(line));
        cell(line, ColDuration)->setText(gpioDurationText(line));
    }
    m_filling = false;
}

QStringList GpioPage::GPIOGrid_BeforeEdit(int row, int col) const
{
    // The header row and rows past the last line have no pick list.
    if (row < 1 || row > kGpioLines)
        return {};
    const QString direction = lineDirection(row);
    const Options *dialog = loadedOptions();
    switch (col) {
    case ColDirection:
        // The lists are '|'-separated texts; the direction list needs the loaded dialog, the
        // function list depends on whether the line is IN or OUT, and any other direction gets
        // none.
        return dialog ? dialog->directionList.split(QLatin1Char('|')) : QStringList{};
    case ColFunction:
        if (direction == QLatin1String("IN"))
            return globals().triggers.GPIFunctionList.split(QLatin1Char('|'));
        if (direction == QLatin1String("OUT"))
            return globals().triggers.GPOFunctionList.split(QLatin1Char('|'));
        return {};
    // Interval and duration can be picked for output lines only.
    case ColInterval:
        if (direction == QLatin1String("OUT") && dialog)
            return dialog->intervalList.split(QLatin1Char('|'));
        return {};
    case ColDuration:
        if (direction == QLatin1String("OUT") && dialog)
            return dialog->durationList.split(QLatin1Char('|'));
        return {};
    default:
        return {};
    }
}

void GpioPage::GPIOGrid_ChangeEdit(int row, int col, int item, const QString &text)
{
    TriggerTables &t = globals().triggers;
    switch (col) {
    case ColDirection:
        // A direction applies to the whole port; with the GPI/O on, that port is set up again at
        // once.
        setPortDirectionOfLine(row, text);
        if (settingsStore().flag(SettingKey::PIOActivate))
            SetPIOPorts((row - 1) / 8 + 1);
        break;
    case ColFunction:
        // The function number is the index picked in the list; index 0 also hands state GPOOff to
        // SetGPOByFunction for function 0.
        t.LineFunctionNo[row] = item;
        settingsStore().setText(gpioLineKey(GpioStem::LineFunctionText, row), text);
        if (item == 0)
            SetGPOByFunction(0, gpioLines().GPOOff);
        GPIOShowLinesInOverview();
        break;
    case ColInterval:
        // 'Hold', and any text that is not a number, give 0; '250' gives 250.
        t.GPOInterval[row] = text == QLatin1String("Hold") ? 0 : text.trimmed().toLong();
        break;
    case ColDuration:
        // The duration's list index counts seconds: item 3 is stored as 3000.
        t.GPODuration[row] = long(item) * 1000;
        break;
    default:
        break;
    }
    // The grid shows the stored values again, and the cursor moves to the line's Invert cell.
    refresh();
    m_grid->setCurrentCell(row, ColInvert);
}

void GpioPage::GPIOGrid_AfterEdit(int row, int col)
{
    if (col != ColInvert)
        return;
    // Checked stores logic 0 and unchecked stores 1, the reverse of how refresh reads it.
    globals().triggers.PIOLineLogic[row] =
        cell(row, ColInvert)->checkState() == Qt::Checked ? 0 : 1;
    const GpioLineTable &lines = gpioLines();
    // The line's present output state is sent again at once, so the new logic shows on the line
    // without waiting for the next switch.
    SetSinglePIOBit(row, lines.GPOActive[row] ? lines.GPOOn : lines.GPOOff, true);
}

void GpioPage::showStatus(int line, bool set)
{
    const QSignalBlocker quiet(m_grid);
    cell(line, ColStatus)->setText(set ? QStringLiteral("Closed") : QStringLiteral("Open"));
}

} // namespace

void buildGpioPage(Options &dialog)
{
    // Built once; later calls leave the existing page in place. The page is a child of the frame
    // and is destroyed with it.
    if (g_page)
        return;
    new GpioPage(dialog, dialog.frmOptionsGPIO);
}

void GPIOShowStatus(int line, bool set)
{
    const Options *dialog = loadedOptions();
    // Written only while the page exists, the dialog is visible and line is a data row.
    if (g_page && dialog && dialog->isVisible() && line >= 1 && line <= kGpioLines)
        g_page->showStatus(line, set);
}

void GPIOPageRefresh()
{
    if (g_page)
        g_page->refresh();
}

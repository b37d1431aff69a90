/*
 * Shows the overview grid: a QTableView over the shared OverviewModel, with movable fixed-width
 * columns, a channel header, a two-panel status bar, pick lists, slider panels, winding and menus.
 * An event filter takes the grid's keys and mouse events before Qt does. Keys go to the keyboard
 * map. A left press is dispatched by the header text of the pressed column to channel commands,
 * selectors or option pages, and its release ends any wind and the PLAY press. Each header move
 * rebuilds overviewLayoutState().OverviewCol, and model text changes and redraw deferral are
 * passed on to the ColumnFitter. Grid columns and rows are 1-based, and 0 stands for a header.
 */
#include "views/OVForm.h"

#include "views/ChannelHeader.h"
#include "views/ColumnFitter.h"
#include "views/OverviewColumns.h"
#include "views/OverviewDelegate.h"
#include "views/OverviewModel.h"

#include "audio/ChannelCommands.h"
#include "audio/ChannelControls.h"
#include "audio/LMAEngine.h"
#include "audio/Locate.h"
#include "audio/Offsets.h"
#include "audio/Playback.h"
#include "core/ChannelIndex.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/InputCodes.h"
#include "core/Options.h"
#include "core/OverviewLayoutState.h"
#include "core/ProgramState.h"
#include "core/ShowEvents.h"
#include "core/seams/MainWindowSeam.h"
#include "core/seams/TriggersSeam.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTreeWidget>

namespace {

// Palette base colour, which fills the viewport wherever no cell is drawn, such as right of the
// last column; the cells themselves get the alternate base.
const QColor kBeyondLastColumn(192, 192, 192);

// The mode a mode column toggles; false for any other column.
bool modeOfColumn(int column, PlayMode &mode)
{
    // Only these seven columns toggle a mode; toggleMode and the dispatcher's default branch rely
    // on the false return for every other column.
    switch (column) {
    case OverviewColRestart: mode = PlayMode::Restart; return true;
    case OverviewColLoop: mode = PlayMode::Loop; return true;
    case OverviewColPause: mode = PlayMode::Pause; return true;
    case OverviewColHold: mode = PlayMode::Hold; return true;
    case OverviewColJump: mode = PlayMode::Jump; return true;
    case OverviewColRLBF: mode = PlayMode::Rollback; return true;
    case OverviewColAutostart: mode = PlayMode::Autostart; return true;
    default: return false;
    }
}

// Showing, raising and activating brings a hidden or covered window to the front with the focus.
void showWindow(QWidget &window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

// The model is held by reference, so it must outlive the window; every widget is created in
// build().
OVForm::OVForm(OverviewModel &model, QWidget *parent)
    : QMainWindow(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("OVForm"));
    setWindowTitle(QStringLiteral("Overview"));
    build();
}

OVForm::~OVForm() = default;

// The steps run in order: the header is set up before the fitter that resizes it is created, and
// the fonts are set last, once the fitter, selectors and menus exist.
void OVForm::build()
{
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("Overview"));
    auto *channels = new ChannelHeader(m_model, m_grid);
    m_grid->setVerticalHeader(channels);
    m_grid->setModel(&m_model);
    m_delegate = new OverviewDelegate(m_grid);
    m_grid->setItemDelegate(m_delegate);
    // Whole-row single selection, so setCurrentChannel and CellFlashSingle select a channel as one
    // row.
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited in place; presses reach the dispatcher through the event filter
    // instead.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setTabKeyNavigation(true);
    m_grid->setFocusPolicy(Qt::StrongFocus);
    m_grid->setFrameShape(QFrame::Box);
    m_grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QPalette pal = m_grid->palette();
    pal.setColor(QPalette::Base, kBeyondLastColumn);
    pal.setColor(QPalette::AlternateBase, OverviewModel::kCellBackground);
    pal.setColor(QPalette::Text, Qt::black);
    // A selection stays highlighted when the window is not active.
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
    m_grid->setPalette(pal);
    m_grid->setGridStyle(Qt::SolidLine);

    QHeaderView *top = m_grid->horizontalHeader();
    // Each move fires sectionMoved, which rebuilds the column table.
    top->setSectionsMovable(true);
    top->setHighlightSections(false);
    // Same floor as the fitter's, and userResizedColumn enforces it on manual drags.
    top->setMinimumSectionSize(ColumnFitter::minimumWidth());
    // Fixed while the program sizes the columns; setAutoSizeColumns switches to Interactive when
    // autosizing is off.
    top->setSectionResizeMode(QHeaderView::Fixed);
    // Starting widths come from the column table in twips, converted to pixels.
    for (int k = 0; k < kOverviewColumns; ++k)
        top->resizeSection(k, overview::pixels(overview::kColumns[k].widthTwips));
    QHeaderView *side = m_grid->verticalHeader();
    side->setSectionsMovable(false);
    side->setSectionResizeMode(QHeaderView::Fixed);
    side->setMinimumWidth(overview::pixels(overview::kChannelColumnTwips));
    side->setDefaultAlignment(Qt::AlignCenter);
    side->setHighlightSections(false);

    // The fitter keeps references to the model, this header and the grid, so it is created only
    // after the header is configured.
    m_fitter = std::make_unique<ColumnFitter>(m_model, *top, *m_grid);
    // Forwarded per cell, so only that cell's text is measured again.
    connect(&m_model, &OverviewModel::textChanged, this,
            [this](int channel, int column) { m_fitter->textChanged(channel, column); });
    connect(&m_model, &OverviewModel::allTextsCleared, this, [this] { m_fitter->textsCleared(); });
    connect(&m_model, &OverviewModel::stateColourChanged, channels, &ChannelHeader::repaintChannel);
    // Any move, by drag or by moveColumn, keeps OverviewCol in step with the visual order.
    connect(top, &QHeaderView::sectionMoved, this, [this] { SortOverviewColums(); });
    connect(top, &QHeaderView::sectionResized, this,
            [this](int logical, int, int width) { userResizedColumn(logical, width); });

    // Every press, move and release on the cells is the overview's own: Qt's selection and
    // drag never move the current cell under a held button.
    m_grid->viewport()->installEventFilter(this);
    // On the table itself for key events; the viewport filter above takes the mouse.
    m_grid->installEventFilter(this);

    // Fills the column table from the default order before any move happens.
    SortOverviewColums();

    // The corner of the two headers names the channel column.
    m_corner = m_grid->findChild<QAbstractButton *>();
    // Without a button child, the corner keeps its default look, and applyDefaults skips its font.
    if (m_corner)
        m_corner->installEventFilter(this);

    setCentralWidget(m_grid);
    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    // Both panels get stretch 1 and share the bar equally; setStatusText numbers them 1 and 2.
    for (int i = 0; i < 2; ++i) {
        m_panels[i] = new QLabel(bar);
        m_panels[i]->setObjectName(QStringLiteral("Panels_%1").arg(i + 1));
        bar->addWidget(m_panels[i], 1);
    }
    setStatusBar(bar);

    buildSelectors();

    buildSpooling();

    buildMenus();

    top->setFont(QFont(QStringLiteral("Tahoma"), overview::kHeaderPointSize));
    setGridFont(QFont(QStringLiteral("Tahoma"), 9));
    resize(900, 600);
}

bool OVForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_corner && event->type() == QEvent::Paint) {
        // Draws the corner as a single header section reading "Ch." in the column header's font;
        // returning true suppresses the button's own painting.
        QPainter p(m_corner);
        QStyleOptionHeader opt;
        opt.initFrom(m_corner);
        opt.rect = m_corner->rect();
        opt.text = QStringLiteral("Ch.");
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::OnlyOneSection;
        p.setFont(m_grid->horizontalHeader()->font());
        opt.fontMetrics = p.fontMetrics();
        m_corner->style()->drawControl(QStyle::CE_Header, &opt, &p, m_corner);
        return true;
    }
    // Selectors come next: releases over the pick lists and panels, and presses on the column
    // headers.
    if (selectorEvent(watched, event))
        return true;
    // The window's keys come first, wherever its focus is; the rest goes to the control.
    if ((watched == m_grid || watched == ovwInfoInput) &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto *key = static_cast<QKeyEvent *>(event);
        const WindowsKey k = windowsKey(*key);
        // The handler's return decides whether the key is consumed or still reaches the focused
        // control.
        if (event->type() == QEvent::KeyPress)
            return Form_KeyDown(k.code, k.shift);
        // Auto-repeat releases skip Form_KeyUp and pass on, so holding a key reports a single
        // key-up, on the real release.
        return !key->isAutoRepeat() && Form_KeyUp(k.code, k.shift);
    }
    if (watched == m_grid->viewport()) {
        switch (event->type()) {
        // A double click is handled as a second press; returning true keeps Qt's selection from
        // seeing either.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            Overview_MouseDown(mouse->button(), mouse->position().toPoint());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            Overview_MouseUp(mouse->button(), mouse->position().toPoint());
            return true;
        }
        // Moves are swallowed, so dragging never extends a selection or moves the current cell.
        case QEvent::MouseMove:
            return true;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void OVForm::closeEvent(QCloseEvent *event)
{
    // The window stays for the program's life; the operator's close keeps its place and only
    // hides it, and no selector comes back with it over a cell it no longer belongs to.
    event->ignore();
    mnuCloseWindow_Click();
}

// Selectors sit at cell positions in window coordinates, which a resize would leave wrong, so they
// are hidden first.
void OVForm::resizeEvent(QResizeEvent *event)
{
    HideAllSelectors();
    QMainWindow::resizeEvent(event);
}

// Walks the visual positions, maps each to its logical section and then, by header text, to a
// column id, storing the 1-based grid column. Example: with the Loop header dragged to the first
// slot, OverviewCol[OverviewColLoop] becomes 1. A header whose text columnOfHeader does not know
// leaves its entry untouched.
void OVForm::SortOverviewColums()
{
    OverviewLayoutState &g = overviewLayoutState();
    const QHeaderView *top = m_grid->horizontalHeader();
    for (int visual = 0; visual < top->count(); ++visual) {
        const int logical = top->logicalIndex(visual);
        const QString text =
            m_model.headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
        const int column = overview::columnOfHeader(text);
        if (column >= 0)
            g.OverviewCol[column] = visual + 1;
    }
}

// Grid columns 1 to 30 become the header's visual indices 0 to 29. Example: moveColumn(5, 2) moves
// visual 4 to visual 1, and the old visuals 1 to 3 shift right. Out-of-range calls change nothing.
void OVForm::moveColumn(int fromGridColumn, int toGridColumn)
{
    CHECK_OR(fromGridColumn >= 1 && fromGridColumn <= kOverviewColumns, return );
    CHECK_OR(toGridColumn >= 1 && toGridColumn <= kOverviewColumns, return );
    // The header reports the move, which re-sorts the column table at once.
    m_grid->horizontalHeader()->moveSection(fromGridColumn - 1, toGridColumn - 1);
}

// Grid column g is visual section g - 1; the result is the model column shown there.
int OVForm::logicalColumnAt(int gridColumn) const
{
    if (gridColumn < 1 || gridColumn > kOverviewColumns)
        return -1;
    return m_grid->horizontalHeader()->logicalIndex(gridColumn - 1);
}

// Places the columns one slot at a time in reset order. The table is rebuilt before the first
// lookup and after every move, because a move from further right to slot k shifts the columns from
// k onward, and the next lookup must see their new places.
void OVForm::ResetOverviewColumns()
{
    const auto &order = overview::resetOrder();
    SortOverviewColums();
    for (int k = 1; k <= kOverviewColumns; ++k) {
        const int from = int(overviewLayoutState().OverviewCol[order[k - 1]]);
        if (from != k)
            moveColumn(from, k);
        SortOverviewColums();
    }
    setAutoSizeColumns(true);
}

void OVForm::setAutoSizeColumns(bool on)
{
    // Stored in the layout state so it can be saved with the layout.
    overviewLayoutState().OverviewAutoSizeColumns = on;
    // Widths are the program's while it fits them, the operator's otherwise.
    m_grid->horizontalHeader()->setSectionResizeMode(on ? QHeaderView::Fixed
                                                        : QHeaderView::Interactive);
    m_fitter->setEnabled(on);
    // Null until the menus are built; the menu tick follows the state whichever path changed it.
    if (m_autoSize)
        m_autoSize->setChecked(on);
}

// Header and corner share the header font; the grid font size depends on the screen width.
void OVForm::applyDefaults(int screenWidth)
{
    const QFont header(QStringLiteral("Tahoma"), overview::kHeaderPointSize);
    m_grid->horizontalHeader()->setFont(header);
    if (m_corner)
        m_corner->setFont(header);
    setGridFont(QFont(QStringLiteral("Tahoma"), overview::gridFontSize(screenWidth)));
    // Each group list is rebuilt as "---" followed by 1 to 8, so row g holds the number g.
    for (QListWidget *list : {ovwPlayGroup, ovwStopGroup}) {
        list->clear();
        list->addItem(QStringLiteral("---"));
        for (int g = 1; g <= 8; ++g)
            list->addItem(QString::number(g));
    }
}

void OVForm::setRedraw(bool on)
{
    // While updates are off, the fitter only collects changed columns and fits them once redrawing
    // resumes.
    m_fitter->setDeferred(!on);
    m_grid->setUpdatesEnabled(on);
}

void OVForm::setFloodColour(const QColor &colour)
{
    // The delegate keeps the colour, so the whole viewport is redrawn to show it.
    m_delegate->setFloodColour(colour);
    m_grid->viewport()->update();
}

void OVForm::setStatusText(int panel, const QString &text)
{
    CHECK_OR(panel == 1 || panel == 2, return );
    m_panels[panel - 1]->setText(text);
}

// Channel is 0-based. The current column is kept when there is one, otherwise column 0, and the
// whole row is selected.
void OVForm::setCurrentChannel(int channel)
{
    CHECK_OR(channel >= 0 && channel < overview::kRows, return );
    QModelIndex at = m_grid->currentIndex();
    at = m_model.index(channel, at.isValid() ? at.column() : 0);
    m_grid->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
}

// Grid row 1 is channel 0, since row 0 is the header. Example: col 3, row 5 gives channel 4 and
// the logical column at visual 2. False for any header or out-of-range position.
bool OVForm::cellOf(int col, int row, int &channel, int &column) const
{
    CHECK_OR(row >= 1 && row <= overview::kRows, return false);
    column = logicalColumnAt(col);
    CHECK_OR(column >= 0, return false);
    channel = row - 1;
    return true;
}

void OVForm::setButtonPicture(int channel, int column, bool pressed)
{
    m_model.setPicture(channel, column,
                       pressed ? OverviewModel::Picture::Pressed
                               : OverviewModel::Picture::Released);
    // The model changes regardless; the synchronous repaint happens only when something can be
    // seen.
    if (isVisible() && m_grid->updatesEnabled())
        m_grid->viewport()->repaint(m_grid->visualRect(m_model.index(channel, column)));
    // The change shows before the caller goes on; a queued event may run here.
    QCoreApplication::processEvents();
}

void OVForm::CellBackgroundPressed(int col, int row)
{
    int channel = 0;
    int column = 0;
    if (cellOf(col, row, channel, column))
        setButtonPicture(channel, column, true);
}

void OVForm::CellBackgroundReleased(int col, int row)
{
    int channel = 0;
    int column = 0;
    if (cellOf(col, row, channel, column))
        setButtonPicture(channel, column, false);
}

// Turns the cell white, repaints at once so the white is on screen during WaitBusy(75), then
// restores the kept colour and selects the row again.
void OVForm::CellFlashSingle(int col, int row)
{
    int channel = 0;
    int column = 0;
    if (!cellOf(col, row, channel, column))
        return;
    const QModelIndex at = m_model.index(channel, column);
    const QColor kept = m_model.background(channel, column);
    m_model.setBackground(channel, column, Qt::white);
    // Unselected, so the white is not hidden under the highlight.
    m_grid->selectionModel()->clearSelection();
    if (isVisible())
        m_grid->viewport()->repaint();
    WaitBusy(75);
    m_model.setBackground(channel, column, kept);
    m_grid->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
}

// ---- Mouse on the grid

void OVForm::Overview_MouseDown(Qt::MouseButton button, const QPoint &at)
{
    HideAllSelectors();
    const auto channel = ChannelIndex::fromIndex(m_grid->rowAt(at.y()));
    // No channel row under the press: nothing is selected or dispatched.
    if (!channel)
        return;
    // The cell is taken before the main window selects the channel: selecting may scroll the
    // grid to the selected row.
    const int visual = m_grid->horizontalHeader()->visualIndexAt(at.x());
    ClickedRow = channel->number();
    // Cleared before the selection, so a right press leaves it false and its release only stops
    // winding.
    m_pressDispatched = false;
    channelControls().selectChannel(ClickedRow - 1);
    if (button == Qt::RightButton)
        return;
    // A press right of the last column gives grid column 0, which actionColumn maps to -1, so the
    // dispatcher ignores it.
    m_currentColumn = visual < 0 ? 0 : visual + 1;
    m_pressDispatched = true;
    OverviewDispatcherLeftMouseDown(m_currentColumn, ClickedRow);
}

void OVForm::Overview_MouseUp(Qt::MouseButton, const QPoint &)
{
    // The viewport keeps the mouse from its press, so a release above the cells arrives here
    // too; it still ends the press, or a held PLAY cell would stay pressed and a play-while-held
    // channel go on playing.
    if (!m_pressDispatched) {
        stopWinding();   // a right press while a wind was held ends it with its release
        return;
    }
    m_pressDispatched = false;
    OverviewDispatcherMouseUp(m_currentColumn);
}

// Goes by header text rather than logical index, so each action follows its header wherever the
// column was moved.
int OVForm::actionColumn(int col) const
{
    const int logical = logicalColumnAt(col);
    if (logical < 0)
        return -1;
    return overview::columnOfHeader(
        m_model.headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString());
}

void OVForm::OverviewDispatcherLeftMouseDown(int col, int row)
{
    CHECK_OR(row >= 1 && row <= overview::kRows, return);
    // Both rows are checked: the cell's row for the action, and ClickedRow for the loaded test.
    CHECK_OR(ClickedRow >= 1 && ClickedRow <= overview::kRows, return);
    if (!channelModel().ChannelLoaded[ClickedRow - 1])
        return;
    const int column = actionColumn(col);
    if (column < 0)
        return;
    const int c = row - 1;
    bool flash = false;
    PlayMode mode{};
    switch (column) {
    case OverviewColPlayButton:
        pressChannel(c);
        break;
    case OverviewColPauseButton:
        if (LMA__Channel_IsPlaying(c)) {
            // The press takes the pause path of the trigger; pause mode is off afterwards.
            setPlayMode(c, PlayMode::Pause, true);
            pressChannel(c, Groups::Stay);
            setPlayMode(c, PlayMode::Pause, false);
        }
        break;
    case OverviewColStopButton:
        // Paused, or in restart mode, means stop and rewind; a playing channel gets a press that
        // keeps its groups; a stopped one is left alone.
        if (LMA__Channel_IsPaused(c) || channelModel().modes[c].restart)
            SoundStopAndRewind(c);
        else if (LMA__Channel_IsPlaying(c))
            pressChannel(c, Groups::Stay);
        break;
    case OverviewColRewindButton:
    case OverviewColForwardButton:
        startWinding(c, column == OverviewColForwardButton);
        break;
    case OverviewColSound:
        openList(ovwSoundlist, col, row);
        break;
    case OverviewColOutput:
        openList(ovwOutputDevice, col, row);
        break;
    case OverviewColPlayGroup:
        openList(ovwPlayGroup, col, row);
        break;
    case OverviewColStopGroup:
        openList(ovwStopGroup, col, row);
        break;
    case OverviewColInfo:
        openInfoBox(col, row);
        break;
    case OverviewColVolume:
        openSliderPanel(ovwVolumePanel, col, row);
        break;
    case OverviewColVariSpeed:
        openSliderPanel(ovwVariPanel, col, row);
        break;
    case OverviewColPan:
        openSliderPanel(ovwPanPanel, col, row);
        break;
    case OverviewColGPILine:
    case OverviewColGPOLine:
        showOptionsPage("GPIO", QStringLiteral("frmOptionsGPIO"));
        flash = true;
        break;
    case OverviewColMIDIInNote:
    case OverviewColMIDIOutNote:
        showOptionsPage("MIDIAssign", QStringLiteral("frmOptionsMIDIAssign"));
        break;
    case OverviewColMTCStart:
    case OverviewColMTCStop:
        // With no current channel, nothing opens and the cell neither flashes nor looks pressed.
        if (globals().CurrentChannel == -1)
            return;
        seams().triggers().showMTCCues();
        flash = true;
        break;
    case OverviewColStartOffset:
        if (globals().CurrentChannel == -1)
            return;
        // Its activation takes the selected channel.
        showWindow(offsetsForm());
        flash = true;
        break;
    case OverviewColPosition:
        locateDialog()->openForCurrentChannel();
        flash = true;
        break;
    default:
        if (modeOfColumn(column, mode)) {
            toggleMode(c, column);
            flash = true;
        }
        break;
    }
    // Transport buttons keep their pressed look until the release; other cells flash once when
    // they opened or changed something.
    if (overview::isButtonColumn(column))
        CellBackgroundPressed(col, row);
    else if (flash)
        CellFlashSingle(col, row);
}

void OVForm::OverviewDispatcherMouseUp(int col)
{
    // Every release ends a wind, also on a channel that lost its sound meanwhile.
    stopWinding();
    CHECK_OR(ClickedRow >= 1 && ClickedRow <= overview::kRows, return);
    // ClickedRow is used rather than the pointer, because the release may happen anywhere.
    const int c = ClickedRow - 1;
    if (!channelModel().ChannelLoaded[c])
        return;
    const int column = actionColumn(col);
    if (column < 0)
        return;
    // Only PLAY acts on release, so a play-while-held channel stops when the button is let go.
    if (column == OverviewColPlayButton)
        releaseChannel(c);
    if (overview::isButtonColumn(column))
        CellBackgroundReleased(col, ClickedRow);
}

void OVForm::toggleMode(int channel, int column)
{
    PlayMode mode{};
    CHECK_OR(modeOfColumn(column, mode), return);
    // As a click on the main window's box: the change, then the box's release handling.
    setPlayMode(channel, mode, !modeFlag(channelModel().modes[channel], mode));
    emit showEvents().modeReleased(channel, mode);
}

void OVForm::showOptionsPage(const char *nodeKey, const QString &frameName)
{
    Options *options = optionsDialog();
    CHECK_OR(options, return);
    options->HideAllOptionFrames();
    const QString key = QString::fromUtf8(nodeKey);
    // Finds the tree item whose UserRole data equals the key; with no match the tree is left as it
    // was, but the frame is still shown.
    for (QTreeWidgetItemIterator it(options->treOptions); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() != key)
            continue;
        // Marked only: the frame below is the page shown.
        const QSignalBlocker quiet(options->treOptions);
        options->treOptions->setCurrentItem(*it);
        break;
    }
    if (QFrame *frame = options->pageFrame(frameName))
        frame->show();
    showWindow(*options);
}

// sectionResized also fires for program resizes. A width below the floor is raised to it, and the
// resulting signal carries the floor itself, which passes the check, so this never loops.
void OVForm::userResizedColumn(int logical, int newWidth)
{
    const int least = ColumnFitter::minimumWidth();
    if (newWidth < least)
        m_grid->horizontalHeader()->resizeSection(logical, least);
}

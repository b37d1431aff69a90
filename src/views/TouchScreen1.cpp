/*
 * Shows a touch panel window: one tile per channel in columns of eight, each with a play button, a
 * position bar and option lamps, plus key grids at the left and right edges for presets, stops and
 * closing. Every control is placed in twips on a 12000 by 9000 design through ProportionalLayout,
 * and each resize relayouts and then refits the grids' rows, column and font. Play-button and grid
 * presses arrive through this window's event filter and keys go on to the main window; the rest of
 * the program writes lamps, captions, positions and colours through methods that first check the
 * channel index.
 */
#include "views/TouchScreen1.h"

#include "views/ProportionalLayout.h"
#include "views/WindowsColour.h"

#include "audio/ChannelCommands.h"
#include "audio/Playback.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/InputCodes.h"
#include "core/PlayButtonLook.h"
#include "core/SettingsStore.h"
#include "core/seams/MainWindowSeam.h"
#include "presets/PresetListCommands.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace {

// Tile rectangles are in these design twips: channel c sits at x = kColumnLeft[c / 8], y = 90 +
// 1110 × (c % 8), so channel 10 is at (3330, 2310).
constexpr QSize kDesign(12000, 9000);
constexpr int kColumnLeft[] = {660, 3330, 6000, 8670};
constexpr int kTileTop = 90;
constexpr int kTileStep = 1110;
constexpr int kGridRows = 8;
constexpr std::uint32_t kLampLitBack = 0x808080;
constexpr std::uint32_t kLampLitText = 0xFFFF00;
constexpr std::uint32_t kLampUnlitBack = 0x8000000F;
constexpr std::uint32_t kLampUnlitText = 0xFFFFFF;
constexpr std::uint32_t kGridRest = 0xFFFFFF;
constexpr std::uint32_t kGridPressed = 0xE0E0E0;

// Lamp caption and top within its tile; t.lamps and Lamp(l) follow this table's order.
struct LampDesign
{
    const char *name;
    const char *text;
    int top;
};

constexpr LampDesign kLampDesigns[] = {
    {"lblRestart", "REST", 15},       {"lblLoop", "LOOP", 210},      {"lblPause", "PAUS", 405},
    {"lblPlayWhileHold", "PWH", 600}, {"lblJumpToNext", "JTN", 795},
};

// Appends the channel, e.g. btnPlay_3; the play-button font hook matches the 'btnPlay_' prefix
// this gives.
QString indexed(const char *name, int index)
{
    return QLatin1String(name) + QLatin1Char('_') + QString::number(index);
}

// The number a typed position starts with, to the nearest whole twip; 0 without one.
int leadingTwips(const QString &text)
{
    // An optional sign and a number with or without a fraction after leading blanks: '1500.6
    // twips' gives 1501, '-.4' gives 0, 'abc' gives 0.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? int(std::lround(m.captured(0).trimmed().toDouble())) : 0;
}

} // namespace

TouchScreen1::TouchScreen1(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_layout(std::make_unique<ProportionalLayout>(this, kDesign))
{
    setObjectName(QStringLiteral("TouchScreen1"));
    setWindowTitle(QString());
    build();
    // The first size is the design size in pixels, set after build has registered every control.
    resize(kDesign.width() / kTwipsPerPixel, kDesign.height() / kTwipsPerPixel);
}

TouchScreen1::~TouchScreen1() = default;

void TouchScreen1::build()
{
    for (int c = 0; c < kChannelCount; ++c) {
        Tile &t = m_tiles[c];
        t.container = new QWidget(this);
        t.container->setObjectName(indexed("pboxTouchContainer", c));
        m_layout->add(t.container,
                      QRect(kColumnLeft[c / 8], kTileTop + kTileStep * (c % 8), 2655, 1065));

        t.btnPlay = new QPushButton(QStringLiteral("---"), t.container);
        t.btnPlay->setObjectName(indexed("btnPlay", c));
        t.btnPlay->setFocusPolicy(Qt::NoFocus);
        t.btnPlay->installEventFilter(this);
        m_layout->add(t.btnPlay, QRect(0, 0, 2055, 795), 9.75);

        t.pnlPosition = new QProgressBar(t.container);
        t.pnlPosition->setObjectName(indexed("pnlPosition", c));
        t.pnlPosition->setRange(0, 100);
        t.pnlPosition->setValue(0);
        t.pnlPosition->setTextVisible(false);
        m_layout->add(t.pnlPosition, QRect(0, 810, 2055, 195));

        t.lblPosition = new QLabel(QStringLiteral("00:00:00 / 00:00:00"), t.pnlPosition);
        t.lblPosition->setObjectName(indexed("lblPosition", c));
        t.lblPosition->setAlignment(Qt::AlignCenter);
        // Clicks pass through the label to the bar.
        t.lblPosition->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Child rectangles are relative to their parent; this label starts 15 twips above the bar,
        // so its 225-twip height is centred on the 195-twip bar.
        m_layout->add(t.lblPosition, QRect(0, -15, 2055, 225), 8.25);

        for (int l = 0; l < kLamps; ++l) {
            auto *lamp = new QLabel(QLatin1String(kLampDesigns[l].text), t.container);
            lamp->setObjectName(indexed(kLampDesigns[l].name, c));
            lamp->setAlignment(Qt::AlignCenter);
            lamp->setAutoFillBackground(true);
            QFont font(QStringLiteral("Small Fonts"));
            font.setBold(true);
            lamp->setFont(font);
            m_layout->add(lamp, QRect(2070, kLampDesigns[l].top, 525, 210), 6.75);
            t.lamps[l] = lamp;
            // Every lamp starts unlit (state 0).
            paintLamp(c, Lamp(l), 0);
        }
        paintPlayButton(c, t.stateColour);
    }

    // buildGrid fills rows past the captions given with blanks, so the left grid has six empty
    // keys.
    m_left = buildGrid("TouchGridLeft", {QStringLiteral("Preset +"), QStringLiteral("Preset _")});
    m_layout->add(m_left, QRect(0, 45, 645, 8925), 8.25);
    m_right = buildGrid("TouchGridRight", {QStringLiteral("Stop 1-8"), QStringLiteral("Stop 9-16"),
                                           QStringLiteral("Stop 17-24"),
                                           QStringLiteral("Stop 25-32"), QStringLiteral("Stop All"),
                                           QString(), QString(), QStringLiteral("Close")});
    m_layout->add(m_right, QRect(11340, 45, 645, 8925), 8.25);

    // The play buttons keep the font the settings give them, whatever the window's size.
    m_layout->setPreResize([this](QWidget *control, double &fontSize) {
        if (control->objectName().startsWith(QLatin1String("btnPlay_")))
            fontSize = m_tiles[0].btnPlay->font().pointSizeF();
    });
    for (int c = 0; c < kChannelCount; ++c)
        SetPlayButtonName(c);
}

// A one-column table with kGridRows rows used as a keypad: no focus, selection, editing, headers
// or scroll bars, and its viewport's mouse events come to eventFilter.
QTableWidget *TouchScreen1::buildGrid(const char *name, const QStringList &rows)
{
    auto *grid = new QTableWidget(kGridRows, 1, this);
    grid->setObjectName(QLatin1String(name));
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setFont(QFont(QStringLiteral("Tahoma")));
    for (int r = 0; r < kGridRows; ++r) {
        auto *item = new QTableWidgetItem(r < rows.size() ? rows[r] : QString());
        item->setTextAlignment(Qt::AlignCenter);
        item->setBackground(windowsColour(kGridRest));
        grid->setItem(r, 0, item);
    }
    grid->viewport()->installEventFilter(this);
    return grid;
}

// ---- What the rest of the program writes

void TouchScreen1::paintLamp(int Index, Lamp lamp, int State)
{
    CHECK_OR(Index >= 0 && Index < kChannelCount, return );
    QLabel *label = m_tiles[Index].lamps[lamp];
    // Only true (-1) lights a lamp.
    const bool lit = State == -1;
    // Each label's palette is changed on its own; autoFillBackground from build makes the Window
    // colour show.
    QPalette p = label->palette();
    p.setColor(QPalette::Window, windowsColour(lit ? kLampLitBack : kLampUnlitBack));
    p.setColor(QPalette::WindowText, windowsColour(lit ? kLampLitText : kLampUnlitText));
    label->setPalette(p);
}

void TouchScreen1::DisplayOptionRestart(int Index, int State)
{
    paintLamp(Index, Restart, State);
}

void TouchScreen1::DisplayOptionLoop(int Index, int State)
{
    paintLamp(Index, Loop, State);
}

void TouchScreen1::DisplayOptionPause(int Index, int State)
{
    paintLamp(Index, Pause, State);
}

void TouchScreen1::DisplayOptionPlayWhileHold(int Index, int State)
{
    paintLamp(Index, PlayWhileHold, State);
}

void TouchScreen1::DisplayOptionJumpToNext(int Index, int State)
{
    paintLamp(Index, JumpToNext, State);
}

// Repaints the five lamps from the channel model, turning each mode into -1 or 0.
void TouchScreen1::showModes(int Index)
{
    CHECK_OR(Index >= 0 && Index < kChannelCount, return );
    const PlayModes &m = channelModel().modes[Index];
    const auto state = [](bool on) { return on ? -1 : 0; };
    DisplayOptionRestart(Index, state(m.restart));
    DisplayOptionLoop(Index, state(m.loop));
    DisplayOptionPause(Index, state(m.pause));
    DisplayOptionPlayWhileHold(Index, state(m.hold));
    DisplayOptionJumpToNext(Index, state(m.jump));
}

// Setting 0 gives the channel number with the sound name on a second line, e.g. '3\nIntro' for
// index 2; 1 gives the name or '---'; any other value leaves the caption unchanged.
void TouchScreen1::SetPlayButtonName(int Index)
{
    CHECK_OR(Index >= 0 && Index < kChannelCount, return );
    const SoundList &list = channelModel().lstSoundlist[Index];
    const QString name = GetSoundListColumn(Index, list.ListIndex, 1);
    QString caption;
    switch (settingsStore().number(SettingKey::TouchPlayButtonsText)) {
    case 0:
        caption = QString::number(Index + 1);
        if (!name.isEmpty())
            caption += QLatin1Char('\n') + name;
        break;
    case 1:
        caption = name.isEmpty() ? QStringLiteral("---") : name;
        break;
    default:
        return;
    }
    m_tiles[Index].btnPlay->setText(caption);
}

// The percent is clamped, so -5 shows as 0 and 130 as 100.
void TouchScreen1::setTile(int Index, const QString &text, int percent)
{
    CHECK_OR(Index >= 0 && Index < kChannelCount, return );
    m_tiles[Index].lblPosition->setText(text);
    m_tiles[Index].pnlPosition->setValue(std::clamp(percent, 0, 100));
}

void TouchScreen1::paintPlayButton(int Index, const QColor &stateColour)
{
    CHECK_OR(Index >= 0 && Index < kChannelCount, return );
    Tile &t = m_tiles[Index];
    // Kept in the tile so applyButtonFont can repaint with the same colour after a font change.
    t.stateColour = stateColour;
    setPlayButtonLook(t.btnPlay, stateColour,
                      settingsStore().colour(SettingKey::TouchScreenFontColor));
}

// ---- Settings

void TouchScreen1::applyPosition()
{
    // Only the horizontal position changes: setting 1 places the window beside the primary screen
    // when there is more than one, 2 uses the typed twips divided by kTwipsPerPixel, anything else
    // puts it at 0.
    const SettingsStore &s = settingsStore();
    int left = 0;
    switch (s.number(SettingKey::TouchScreenPosition)) {
    case 1: {
        // Beside the main screen, where a second screen extends the desktop; with one screen
        // that would be out of reach, so the panel stays on the main screen.
        const QScreen *primary = QGuiApplication::primaryScreen();
        if (primary && QGuiApplication::screens().size() > 1)
            left = primary->geometry().width();
        break;
    }
    case 2:
        left = leadingTwips(s.text(SettingKey::TouchScreenPositionTwips)) / kTwipsPerPixel;
        break;
    default:
        break;
    }
    move(left, y());
}

void TouchScreen1::applyResolution()
{
    // The flag picks the larger or smaller set of grid row height, column width, lamp font and
    // window size; relayout runs before sizeGrids because that reads the viewport widths it sets.
    const bool large = settingsStore().flag(SettingKey::TouchScreenResolution);
    m_minRowTwips = large ? 1418 : 1105;
    m_maxColumnTwips = large ? 780 : 600;
    const QString lampFont = large ? QStringLiteral("Tahoma") : QStringLiteral("Small Fonts");
    const double lampSize = large ? 10 : 7;
    for (Tile &t : m_tiles) {
        for (QLabel *lamp : t.lamps)
            m_layout->setDesignFont(lamp, lampFont, lampSize);
    }
    resize(large ? 1024 : 802, large ? 768 : 602);
    m_layout->relayout();
    sizeGrids();
}

// A size of zero or less keeps the font's default size; each button is repainted with its stored
// colour after taking the font.
void TouchScreen1::applyButtonFont()
{
    const SettingsStore &s = settingsStore();
    QFont font(s.text(SettingKey::TouchScreenFontName));
    if (s.size(SettingKey::TouchScreenFontSize) > 0)
        font.setPointSizeF(s.size(SettingKey::TouchScreenFontSize));
    font.setBold(s.flag(SettingKey::TouchScreenFontBold));
    font.setItalic(s.flag(SettingKey::TouchScreenFontItalic));
    for (int c = 0; c < kChannelCount; ++c) {
        m_tiles[c].btnPlay->setFont(font);
        paintPlayButton(c, m_tiles[c].stateColour);
    }
}

namespace {

// Width of the widest blank-separated word in any row, since captions wrap at blanks.
int widestWord(const QTableWidget *grid, const QFontMetrics &fm)
{
    int widest = 0;
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (const QTableWidgetItem *item = grid->item(r, 0)) {
            for (const QString &word : item->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
                widest = std::max(widest, fm.horizontalAdvance(word));
        }
    }
    return widest;
}

} // namespace

void TouchScreen1::sizeGrids()
{
    for (QTableWidget *grid : {m_right, m_left}) {
        for (int r = 0; r < kGridRows; ++r)
            grid->setRowHeight(r, m_minRowTwips / kTwipsPerPixel);
        // The column is the narrower of the viewport and the width applyResolution allows; rows
        // get its minimum height.
        const int width = std::min(grid->viewport()->width(), m_maxColumnTwips / kTwipsPerPixel);
        grid->setColumnWidth(0, width);
        // The keys' captions wrap at their blanks; where the screen's font is wider than the
        // design's, the font gives way until every word fits its key.
        const int room = width - 1 - 2 * (grid->style()->pixelMetric(
                                              QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
        QFont font = grid->font();
        // Shrinks by a quarter point at a time and stops at 5 points even if a word still
        // overflows.
        while (font.pointSizeF() > 5 && widestWord(grid, QFontMetrics(font)) > room)
            font.setPointSizeF(font.pointSizeF() - 0.25);
        grid->setFont(font);
    }
}

void TouchScreen1::resizeEvent(QResizeEvent *event)
{
    // Base handler, then layout, then grids, since sizeGrids reads the widths relayout has just
    // set.
    QWidget::resizeEvent(event);
    m_layout->relayout();
    sizeGrids();
}

// ---- The operator's touches and keys

void TouchScreen1::paintGridRow(QTableWidget *grid, int row, bool pressed)
{
    if (QTableWidgetItem *item = grid->item(row, 0))
        item->setBackground(windowsColour(pressed ? kGridPressed : kGridRest));
}

void TouchScreen1::TouchGridLeft_Click(int row)
{
    // As the main window's next and previous buttons pressed with the left button.
    if (row == 0)
        nextPreset(0);
    else if (row == 1)
        previousPreset(0);
}

// Rows 0 to 3 stop channels in blocks of eight and row 4 stops 0 to 31 at once; row 7 hides the
// window, and the blank rows do nothing.
void TouchScreen1::TouchGridRight_Click(int row)
{
    const auto stop = [](int first, int last) {
        for (int c = first; c <= last; ++c)
            stopChannelImmediate(c);
    };
    switch (row) {
    case 0:
        stop(0, 7);
        break;
    case 1:
        stop(8, 15);
        break;
    case 2:
        stop(16, 23);
        break;
    case 3:
        stop(24, 31);
        break;
    case 4:
        stop(0, 31);
        break;
    case 7:
        if (isVisible())
            hide();
        break;
    default:
        break;
    }
}

bool TouchScreen1::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Only presses and releases are handled; everything else goes to the base filter.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // Grid presses and releases are consumed: the press shades the row, the release unshades it
    // and acts, so a key acts on release; a press below the last row is swallowed.
    for (QTableWidget *grid : {m_left, m_right}) {
        if (watched != grid->viewport())
            continue;
        const int row = grid->rowAt(mouse->position().toPoint().y());
        if (row < 0)
            return true;
        paintGridRow(grid, row, type == QEvent::MouseButtonPress);
        if (type == QEvent::MouseButtonRelease) {
            if (grid == m_left)
                TouchGridLeft_Click(row);
            else
                TouchGridRight_Click(row);
        }
        return true;
    }
    for (int c = 0; c < kChannelCount; ++c) {
        if (watched != m_tiles[c].btnPlay)
            continue;
        // Play-button events are passed on and then still reach the button through the base
        // filter.
        if (type == QEvent::MouseButtonPress)
            playButtonMouseDown(c, buttonNumber(mouse->button()));
        else
            playButtonMouseUp(c);
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Passes the key as code and shift state to the main window; other keys' auto-repeats are passed
// on as repeated presses and releases.
void TouchScreen1::forwardKey(QKeyEvent *event, bool press)
{
    const WindowsKey key = windowsKey(*event);
    // A held function key is one press and one release, as in the main window.
    if (event->isAutoRepeat() && key.code >= 112 && key.code <= 119)
        return;
    if (press)
        seams().mainWindow().Form_KeyDown(key.code, key.shift);
    else
        seams().mainWindow().Form_KeyUp(key.code, key.shift);
}

void TouchScreen1::keyPressEvent(QKeyEvent *event)
{
    forwardKey(event, true);
}

void TouchScreen1::keyReleaseEvent(QKeyEvent *event)
{
    forwardKey(event, false);
}

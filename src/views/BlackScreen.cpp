/*
 * Shows the channels and the preset list full screen and drives them from the keyboard. build()
 * creates eight channel tiles and five preset lines, placed in twips through ProportionalLayout,
 * which rescales them on every resize. The Draw methods fill one page of tiles: tileOf() turns a
 * channel into its tile on the page in globals().BlackScreenPage, and channels on other pages are
 * skipped. Keys arrive as Windows-style codes from windowsKey(); F1 to F8 press and release
 * channels, remembering each key's channel across page changes, and keys not handled here go to
 * the main window through its seam.
 */
#include "views/BlackScreen.h"

#include "views/ProportionalLayout.h"
#include "views/WindowsColour.h"

#include "audio/ChannelClock.h"
#include "audio/ChannelCommands.h"
#include "audio/ChannelControls.h"
#include "audio/ChannelSound.h"
#include "audio/LMAEngine.h"
#include "core/ChannelIndex.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/InputCodes.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/seams/MainWindowSeam.h"
#include "presets/SceneMemory.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>

namespace {

// Design size in twips; the constructor divides it by kTwipsPerPixel for the first window size.
constexpr QSize kDesign(7965, 5970);
// Tile i sits in column i / 4 and row i % 4: tiles 0 to 3 fill the left column top to bottom, 4 to
// 7 the right one; tile 5 has its corner at 4020, 1050.
constexpr int kTileLeft[] = {90, 4020};
constexpr int kTileTop[] = {90, 1050, 2010, 2970};
// Colour values that go through windowsColour() before use.
constexpr std::uint32_t kTitleText = 0xCE8157;
constexpr std::uint32_t kTitleBack = 0x80000005;
constexpr std::uint32_t kSelected = 0x808080;
// The arrow keys keep BlackScreenPage within 1 to kPages.
constexpr int kPages = 4;

// Compared with the codes windowsKey() yields; the F, digit and keypad checks take ranges, so each
// run must stay consecutive.
enum Key {
    kLeft = 37,
    kUp = 38,
    kRight = 39,
    kDown = 40,
    kInsert = 45,
    kDigitOne = 49,
    kDigitEight = 56,
    kPadZero = 96,
    kPadOne = 97,
    kPadEight = 104,
    kF1 = 112,
    kF8 = 119,
    kExtraKey = 226,
};

// Sets text and background together; the background shows only on widgets with autoFillBackground
// on, as every caller here sets.
void setColours(QWidget *w, const QColor &text, const QColor &back)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Window, back);
    w->setPalette(p);
}

// ("frmChannel", 3) gives "frmChannel_3".
QString indexed(const char *name, int index)
{
    return QLatin1String(name) + QLatin1Char('_') + QString::number(index);
}

} // namespace

// A stop group wins over a play group: a channel in stop group 2 and play group 4 shows "S2:name".
// Groups outside 1 to kMaxGroup, such as 0, count as none; an out-of-range channel gets the name
// unchanged.
QString blackScreenName(int channel, const QString &name)
{
    CHECK_OR(channel >= 0 && channel < kChannelCount, return name);
    const ChannelModel &channels = channelModel();
    const int stop = channels.ChannelStopGroup[channel];
    const int play = channels.ChannelPlayGroup[channel];
    if (stop >= 1 && stop <= kMaxGroup)
        return QLatin1Char('S') + QString::number(stop) + QLatin1Char(':') + name;
    if (play >= 1 && play <= kMaxGroup)
        return QLatin1Char('P') + QString::number(play) + QLatin1Char(':') + name;
    return name;
}

BlackScreen::BlackScreen(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_layout(std::make_unique<ProportionalLayout>(this, kDesign))
{
    // -1 marks every function key as up before any key event can read the array.
    m_heldChannel.fill(-1);
    setObjectName(QStringLiteral("BlackScreen"));
    setAutoFillBackground(true);
    setColours(this, Qt::white, Qt::black);
    build();
    resize(kDesign.width() / kTwipsPerPixel, kDesign.height() / kTwipsPerPixel);
}

BlackScreen::~BlackScreen() = default;

// Plain text, so characters in sound names are shown as they stand and never read as markup.
// Vertical centring is added to every alignment; the twips rectangle and point size go to the
// layout, which places and sizes the label.
QLabel *BlackScreen::label(QWidget *parent, const QString &name, const QString &text, QRect twips,
                           double points, Qt::Alignment alignment)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(alignment | Qt::AlignVCenter);
    l->setAutoFillBackground(true);
    setColours(l, Qt::white, Qt::black);
    l->setFont(QFont(QStringLiteral("Tahoma")));
    m_layout->add(l, twips, points);
    return l;
}

// Tile labels are placed in twips relative to their own frame; the channel and preset titles start
// at y -30 so they sit on the frame's top border. Scene line j starts at 210 + 315 j, so the fifth
// line is at 1470.
void BlackScreen::build()
{
    const QColor titleText = windowsColour(kTitleText);
    const QColor titleBack = windowsColour(kTitleBack);
    for (int i = 0; i < kTiles; ++i) {
        Tile &t = m_tiles[i];
        t.frmChannel = new QFrame(this);
        t.frmChannel->setObjectName(indexed("frmChannel", i));
        t.frmChannel->setFrameShape(QFrame::Box);
        t.frmChannel->setAutoFillBackground(true);
        setColours(t.frmChannel, Qt::darkGray, Qt::black);
        m_layout->add(t.frmChannel, QRect(kTileLeft[i / 4], kTileTop[i % 4], 3885, 915));
        t.lblChannel = label(t.frmChannel, indexed("lblChannel", i), QString(),
                             QRect(0, -30, 645, 195), 8.25, Qt::AlignLeft);
        setColours(t.lblChannel, titleText, titleBack);
        t.lblSoundname = label(t.frmChannel, indexed("lblSoundname", i), QString(),
                               QRect(60, 150, 3705, 300), 12, Qt::AlignHCenter);
        t.lblLength = label(t.frmChannel, indexed("lblLength", i), QString(),
                            QRect(60, 510, 840, 300), 8.25, Qt::AlignRight);
        t.lblSoundLen = label(t.frmChannel, indexed("lblSoundLen", i), QStringLiteral("00:00:00"),
                              QRect(915, 510, 1035, 300), 8.25, Qt::AlignHCenter);
        t.lblPosition = label(t.frmChannel, indexed("lblPosition", i), QString(),
                              QRect(1995, 510, 705, 300), 8.25, Qt::AlignRight);
        t.lblSoundPos = label(t.frmChannel, indexed("lblSoundPos", i), QStringLiteral("00:00:00"),
                              QRect(2715, 510, 1035, 300), 8.25, Qt::AlignHCenter);
    }
    m_sceneFrame = new QFrame(this);
    m_sceneFrame->setObjectName(QStringLiteral("frmSceneList"));
    m_sceneFrame->setFrameShape(QFrame::Box);
    m_sceneFrame->setAutoFillBackground(true);
    setColours(m_sceneFrame, Qt::darkGray, Qt::black);
    m_layout->add(m_sceneFrame, QRect(90, 3930, 7815, 1935));
    m_presetTitle = label(m_sceneFrame, QStringLiteral("lblPresetList"), QString(),
                          QRect(0, -30, 1275, 195), 8.25, Qt::AlignLeft);
    setColours(m_presetTitle, titleText, titleBack);
    for (int j = 0; j < kPresetLines; ++j) {
        m_sceneLines[j] = label(m_sceneFrame, indexed("lblSceneList", j), QString(),
                                QRect(90, 210 + 315 * j, 7590, 300), 12, Qt::AlignLeft);
    }
    // The current preset stands on the underlined middle line.
    QFont current = m_sceneLines[2]->font();
    current.setUnderline(true);
    m_sceneLines[2]->setFont(current);
    // Fills the fixed captions, which build() created empty.
    retranslateUi();
}

void BlackScreen::retranslateUi()
{
    // All eight panels, whichever page of channels they show.
    for (Tile &t : m_tiles) {
        t.lblLength->setText(tr("Length:"));
        t.lblPosition->setText(tr("Time:"));
    }
    m_presetTitle->setText(tr("Preset List"));
}

void BlackScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Recomputes every child's pixel geometry from its twips rectangle for the new size.
    m_layout->relayout();
}

// ---- Drawing

int BlackScreen::tileOf(int channel) const
{
    // Page 2 shows channels 8 to 15: channel 10 is tile 2, channel 3 gives -1.
    const int first = kTiles * (globals().BlackScreenPage - 1);
    return channel >= first && channel < first + kTiles ? channel - first : -1;
}

// An invalid colour leaves that role as it is, so callers can change text and background
// separately.
void BlackScreen::setNameColours(int tile, const QColor &text, const QColor &back)
{
    QLabel *name = m_tiles[tile].lblSoundname;
    QPalette p = name->palette();
    if (text.isValid())
        p.setColor(QPalette::WindowText, text);
    if (back.isValid())
        p.setColor(QPalette::Window, back);
    // The colour timer repeats the state it painted a moment ago.
    if (p != name->palette())
        name->setPalette(p);
}

// Resets every tile's name background to black except the given tile, which turns grey; text
// colours stay. A tile of -1 clears the mark everywhere.
void BlackScreen::markTile(int tile)
{
    for (int i = 0; i < kTiles; ++i)
        setNameColours(i, QColor(), i == tile ? windowsColour(kSelected) : QColor(Qt::black));
}

// Only the text colour changes, so the grey selection background survives state changes; states
// outside 1 to 4 leave the tile alone.
void BlackScreen::DisplayState(int Channel, int State)
{
    const int tile = tileOf(Channel);
    if (tile < 0)
        return;
    const SettingsStore &s = settingsStore();
    switch (State) {
    case 1:
        setNameColours(tile, s.colour(SettingKey::ButtonColorPlayNew), QColor());
        break;
    case 2:
        setNameColours(tile, Qt::white, QColor());
        break;
    case 3:
        setNameColours(tile, s.colour(SettingKey::ButtonColorPause), QColor());
        break;
    case 4:
        setNameColours(tile, s.colour(SettingKey::ButtonColorEnd), QColor());
        break;
    default:
        break;
    }
}

// While inactive the name is dropped; Form_Activate() redraws every tile, so the skipped names are
// caught up then.
void BlackScreen::DrawSoundName(int Channel, const QString &Name)
{
    const int tile = tileOf(Channel);
    if (!BlackScreenActive || tile < 0)
        return;
    m_tiles[tile].lblSoundname->setText(blackScreenName(Channel, Name));
}

// The length label is written here only with the countdown on, where it holds the time left;
// without it, it keeps the length DrawChannels() wrote.
void BlackScreen::DrawSoundTimes(int Channel, const QString &Position, const QString &Length)
{
    const int tile = tileOf(Channel);
    if (tile < 0)
        return;
    m_tiles[tile].lblSoundPos->setText(Position);
    if (settingsStore().flag(SettingKey::CountDown))
        m_tiles[tile].lblSoundLen->setText(Length);
}

// Rebuilds all eight tiles of the shown page from the channel model: names, text colours, times
// and titles, with backgrounds back to black except the selected channel's tile.
void BlackScreen::DrawChannels()
{
    const ProgramState &g = globals();
    const int first = kTiles * (g.BlackScreenPage - 1);
    for (int i = 0; i < kTiles; ++i) {
        const int c = first + i;
        Tile &t = m_tiles[i];
        // Playing and end colours come with the colour timer's next tick.
        const QColor text = LMA__Channel_IsPaused(c)
                                ? settingsStore().colour(SettingKey::ButtonColorPause)
                                : QColor(Qt::white);
        setNameColours(i, text, Qt::black);
        const SoundList &list = channelModel().lstSoundlist[c];
        t.lblSoundname->setText(blackScreenName(c, GetSoundListColumn(c, list.ListIndex, 1)));
        const bool sounds = list.ListCount() > 0;
        // A channel without sounds shows only its name line and title.
        for (QLabel *l : {t.lblLength, t.lblSoundLen, t.lblPosition, t.lblSoundPos})
            l->setVisible(sounds);
        if (sounds) {
            // Between the clock's readings: where the channel stands now, and its length or,
            // with the countdown on, the time left.
            const ChannelTimes now = channelTimesNow(c);
            t.lblSoundLen->setText(settingsStore().flag(SettingKey::CountDown)
                                       ? now.remaining
                                       : LMA__Channel_GetLengthStringHMS(c));
            t.lblSoundPos->setText(now.elapsed);
        }
        // Page 2, tile 0 reads " 9 (F1) ": channel numbers are 1-based, the F key is the tile.
        t.lblChannel->setText(QStringLiteral(" %1 (F%2) ").arg(c + 1).arg(i + 1));
        // Painted at once, without waiting for the event loop.
        t.lblChannel->repaint();
        // BlackScreenChannel is 1-based, 0 for none, hence c + 1.
        if (c + 1 == g.BlackScreenChannel)
            setNameColours(i, QColor(), windowsColour(kSelected));
    }
}

void BlackScreen::DrawSceneList()
{
    const PresetList &list = sceneMemory().lbx_SceneMemory;
    const int cur = list.ListIndex;
    const int n = list.ListCount();
    for (QLabel *line : m_sceneLines)
        line->clear();
    // Without a current preset there is nothing to stand on the middle line.
    if (cur < 0 || cur >= n)
        return;
    for (int j = 0; j < kPresetLines; ++j) {
        const int entry = cur + j - 2;
        if (entry < 0 || entry >= n)
            continue;
        // Only the current entry is trimmed.
        m_sceneLines[j]->setText(entry == cur ? list.items[entry].trimmed() : list.items[entry]);
    }
}

// Empties the names, times and preset lines; captions, tile titles and colours stay.
void BlackScreen::ClearScreen()
{
    for (Tile &t : m_tiles) {
        t.lblSoundname->clear();
        t.lblSoundLen->clear();
        t.lblSoundPos->clear();
    }
    for (QLabel *line : m_sceneLines)
        line->clear();
}

// Tile is 1-based: page 3, tile 2 is channel index 17 and BlackScreenChannel 18. A channel without
// sounds is not selected and the mark does not move.
void BlackScreen::SelectChannel(int Tile)
{
    CHECK_OR(Tile >= 1 && Tile <= kTiles, return );
    const int c = kTiles * (globals().BlackScreenPage - 1) + Tile - 1;
    if (channelModel().lstSoundlist[c].ListCount() == 0)
        return;
    channelControls().selectChannel(c);
    markTile(Tile - 1);
    globals().BlackScreenChannel = c + 1;
}

// The row stays within 0 to ListCount() - 1; at either end, or for any Direction other than "+"
// and "-", nothing happens.
void BlackScreen::ChangeSound(const QString &Direction)
{
    const int selected = globals().BlackScreenChannel - 1;
    if (selected < 0 || tileOf(selected) < 0)
        return;
    const SoundList &list = channelModel().lstSoundlist[selected];
    int row = list.ListIndex;
    if (Direction == QLatin1String("-") && row >= 1)
        --row;
    else if (Direction == QLatin1String("+") && row < list.ListCount() - 1)
        ++row;
    else
        return;
    // As a pick in the main window's list: the list shows it and the sound loads.
    selectSoundRow(selected, row);
}

// ---- Activation and the window

void BlackScreen::Form_Activate()
{
    // Set before the redraw, so DrawSoundName() calls from now on draw; the full redraw catches up
    // what was dropped while inactive.
    BlackScreenActive = true;
    retranslateUi();
    DrawChannels();
    DrawSceneList();
}

void BlackScreen::Form_Deactivate()
{
    // From now on DrawSoundName() drops names until the next activation.
    BlackScreenActive = false;
}

// Activation and deactivation of the window switch BlackScreenActive; every event still goes on to
// QWidget::event().
bool BlackScreen::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    else if (event->type() == QEvent::WindowDeactivate)
        Form_Deactivate();
    else if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    return QWidget::event(event);
}

void BlackScreen::closeEvent(QCloseEvent *event)
{
    BlackScreenActive = false;
    // With the main window hidden behind it, closing the view must not leave the program
    // without a window.
    leave(false);
    // Accepting lets the window close; leave() has already hidden it.
    event->accept();
}

// Shows the main window before hiding this one, so a window stays visible throughout. Only the
// leave key passes true, which also selects the last selected channel in the main window.
void BlackScreen::leave(bool selectChannel)
{
    BlackScreenActive = false;
    seams().mainWindow().setMainWindowShown(true);
    hide();
    const int channel = globals().BlackScreenChannel;
    if (selectChannel && channel > 0)
        channelControls().selectChannel(channel - 1);
}

// ---- Keys

void BlackScreen::Form_KeyDown(int KeyCode, int Shift)
{
    // F1 to F8 act on the page's channels: k is the tile, so F3 on page 2 is channel index 10. A
    // held key, or a key with no channel from fromIndex, does nothing.
    ProgramState &g = globals();
    if (KeyCode >= kF1 && KeyCode <= kF8) {
        const int k = KeyCode - kF1;
        const auto c = ChannelIndex::fromIndex(kTiles * (g.BlackScreenPage - 1) + k);
        if (!c || channelModel().ChannelKeyDown[k])
            return; // the key repeats while held
        channelModel().ChannelKeyDown[k] = true;
        m_heldChannel[k] = *c;
        // Shift 0 plays, 1 stops; other Shift values only mark and select the tile.
        if (Shift == 0)
            pressChannel(*c);
        else if (Shift == 1)
            stopChannelByOperator(*c, StopFlavour::NoUserStopRepaint);
        markTile(k);
        g.BlackScreenChannel = c->number();
        return;
    }
    switch (KeyCode) {
    case kDown:
        ChangeSound(QStringLiteral("+"));
        return;
    case kUp:
        ChangeSound(QStringLiteral("-"));
        return;
    case kRight:
        // Page 4 stays page 4 on the right arrow, page 1 stays page 1 on the left.
        g.BlackScreenPage = std::min(g.BlackScreenPage + 1, kPages);
        DrawChannels();
        return;
    case kLeft:
        g.BlackScreenPage = std::max(g.BlackScreenPage - 1, 1);
        DrawChannels();
        return;
    case kPadZero:
    case kInsert:
        g.BlackScreenChannel = 0; // the grey tile stays until the page is drawn again
        return;
    case kExtraKey:
        leave(true);
        return;
    default:
        break;
    }
    // kDigitOne + 2 and kPadOne + 2 both select tile 3.
    if (KeyCode >= kDigitOne && KeyCode <= kDigitEight)
        SelectChannel(KeyCode - kDigitOne + 1);
    else if (KeyCode >= kPadOne && KeyCode <= kPadEight)
        SelectChannel(KeyCode - kPadOne + 1);
    else
        seams().mainWindow().Form_KeyDown(KeyCode, Shift);
}

void BlackScreen::Form_KeyUp(int KeyCode, int Shift)
{
    // Only function keys release here; other keys go to the main window.
    if (KeyCode < kF1 || KeyCode > kF8) {
        seams().mainWindow().Form_KeyUp(KeyCode, Shift);
        return;
    }
    ProgramState &g = globals();
    const int k = KeyCode - kF1;
    // The channel the press started, whatever page is shown now.
    const int held = m_heldChannel[k];
    // Without a recorded press, the key falls back to the tile's channel on the shown page.
    const auto c = ChannelIndex::fromIndex(held >= 0 ? held : kTiles * (g.BlackScreenPage - 1) + k);
    m_heldChannel[k] = -1;
    // Cleared so the next press of this key acts again.
    channelModel().ChannelKeyDown[k] = false;
    if (c)
        releaseChannel(*c);
}

void BlackScreen::keyPressEvent(QKeyEvent *event)
{
    // Converted to the Windows-style code and Shift value the key handlers compare against.
    const WindowsKey key = windowsKey(*event);
    // A held function key is one press, as in the main window.
    if (event->isAutoRepeat() && key.code >= kF1 && key.code <= kF8)
        return;
    // Non-function keys repeat as they arrive, so a held arrow keeps stepping the sound or the
    // page.
    Form_KeyDown(key.code, key.shift);
}

void BlackScreen::keyReleaseEvent(QKeyEvent *event)
{
    const WindowsKey key = windowsKey(*event);
    // A repeated release would release the channel while the key is still held.
    if (event->isAutoRepeat() && key.code >= kF1 && key.code <= kF8)
        return;
    Form_KeyUp(key.code, key.shift);
}

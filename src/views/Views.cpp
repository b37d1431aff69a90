/*
 * Views gathers the overview grid, the touch panel, the full-screen view and the script reader
 * behind the views' seam, and turns show events and settings changes into what each of them
 * displays. The constructor builds the views, connects the flood colour, the touch settings and
 * the show events, and installs itself on the seam last; the destructor removes it again. Most
 * methods forward to a single view, while showPosition fans one channel reading out to the
 * overview row, the touch tile and the full-screen view. The script reader is built on first use
 * by textReader(), so the methods that only refresh or query it check m_textReader first.
 */
#include "views/Views.h"

#include "views/BlackScreen.h"
#include "views/OVForm.h"
#include "views/OverviewModel.h"
#include "views/RowPosition.h"
#include "views/TextReader.h"
#include "views/TouchScreen1.h"

#include "audio/ChannelControls.h"
#include "audio/LMAEngine.h"

#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/OverviewLayoutState.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"
#include "core/seams/MainWindowSeam.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

// OVForm is handed *m_model, which exists by then because m_model is declared before m_overview
// and so is constructed first.
Views::Views()
    : m_model(std::make_unique<OverviewModel>())
    , m_overview(std::make_unique<OVForm>(*m_model))
    , m_touch(std::make_unique<TouchScreen1>())
    , m_black(std::make_unique<BlackScreen>())
{
    // Bars are drawn in the play colour, whenever the settings change it.
    const auto flood = [this] {
        m_overview->setFloodColour(settingsStore().colour(SettingKey::ButtonColorPlayNew));
    };
    // Applied once now, so the bars have the stored colour before any change is announced.
    flood();
    settingsStore().onChanged(SettingKey::ButtonColorPlayNew, this, flood);
    connectTouchSettings();
    followShowEvents();
    // Installed only after every connection is made; the destructor installs nullptr in its place.
    seams().install(static_cast<ViewsSeam *>(this));
}

void Views::showPosition(int c, const ChannelPosition &at)
{
    // A reading for a channel outside 0..kChannelCount-1 is dropped.
    if (c < 0 || c >= kChannelCount)
        return;
    const SettingsStore &s = settingsStore();
    // For any cause other than Playing, rowPosition decides what changes: a null string or an
    // empty tile or progress leaves that cell, tile or bar as it was.
    if (at.cause != ChannelPosition::Playing) {
        const RowPosition row =
            rowPosition(at, s.flag(SettingKey::CountDown), s.flag(SettingKey::ShowProgress));
        if (!row.position.isNull())
            setOverviewCell(c, OverviewColPosition, row.position);
        if (!row.duration.isNull())
            setOverviewCell(c, OverviewColDuration, row.duration);
        if (row.tile)
            setTouchTile(c, *row.tile, row.tilePercent);
        if (row.progress)
            setOverviewProgress(c, *row.progress);
        return;
    }
    // A playing channel's times come from its seconds and length: elapsed, remaining and a
    // percentage.
    const ChannelTimes t = channelTimes(at.seconds, at.length);
    // While the operator drags a position slider the row keeps the time he drags to.
    if (!globals().PositionSliderDragging) {
        setOverviewCell(c, OverviewColPosition, t.elapsed);
        // Only in count-down mode does the duration column follow the clock; otherwise it keeps
        // the sound's length.
        if (s.flag(SettingKey::CountDown))
            setOverviewCell(c, OverviewColDuration, t.remaining);
    }
    // The full-screen view, while it is up.
    if (m_black->BlackScreenActive)
        m_black->DrawSoundTimes(c, t.elapsed, t.remaining);
    // A negative percentage sets the bar to 0 even when ShowProgress is off, and leaves the touch
    // tile untouched; a percentage of 0 or more fills the bar only with ShowProgress on, but
    // always updates the tile.
    if (t.percent >= 0) {
        if (s.flag(SettingKey::ShowProgress))
            setOverviewProgress(c, t.percent);
        // The tile reads elapsed and remaining, e.g. "00:00:05 / 00:00:25".
        setTouchTile(c, t.elapsed + QStringLiteral(" / ") + t.remaining, t.percent);
    } else {
        setOverviewProgress(c, 0);
    }
}

void Views::followShowEvents()
{
    // Every connection has this as its context, so Qt drops them all when the views are destroyed.
    ShowEvents &events = showEvents();
    connect(&events, &ShowEvents::positionChanged, this, &Views::showPosition);
    connect(&events, &ShowEvents::playColourChanged, this,
            [this](int c, PlayLook look, const QColor &colour) {
                // The look is passed on as an int; playStatePainted treats 2 as stopped.
                playStatePainted(c, int(look), colour);
            });
    connect(&events, &ShowEvents::soundChanged, this, &Views::showSoundChange);
    // After every sound list is emptied, each channel's play-button caption is rebuilt.
    connect(&events, &ShowEvents::soundListsEmptied, this, [this] {
        for (int c = 0; c < kChannelCount; ++c)
            SetPlayButtonName(c);
    });
    connect(&events, &ShowEvents::startOffsetChanged, this, &Views::showStartOffsetInOverview);
    // The overview's row of a channel with a sound shows its volume, pan and varispeed.
    connect(&events, &ShowEvents::soundSettingChanged, this, [this](int c, SoundSetting what) {
        // Out-of-range channels and channels without a loaded sound keep their row as it is.
        if (!isChannel(c) || !channelModel().ChannelLoaded[c])
            return;
        const ChannelAudioRecord &a = lmaEngine().ChannelAudio[c];
        switch (what) {
        case SoundSetting::Volume:
            // Each case returns the void setText call to leave the lambda; a setting not listed
            // here changes nothing.
            return m_model->setText(c, OverviewColVolume, ConvertVolToString(a.Volume));
        case SoundSetting::Pan:
            return m_model->setText(c, OverviewColPan, ConvertPanToString(a.Pan));
        case SoundSetting::VariSpeed:
            return m_model->setText(c, OverviewColVariSpeed,
                                    QString::number(a.VariSpeed) + QLatin1Char('%'));
        }
    });
    // Every row shows its channel's output, modes, groups and note, a row without a sound too;
    // the touch panel the modes.
    connect(&events, &ShowEvents::channelSettingsChanged, this, [this](int c, ChannelSetting what) {
        if (!isChannel(c))
            return;
        // For Output the device name is written here, before the cells overviewSettingCells gives
        // for the setting.
        if (what == ChannelSetting::Output)
            m_model->setText(c, OverviewColOutput, lmaEngine().ChannelAudio[c].DeviceName);
        for (const auto &[column, text] : overviewSettingCells(c, what))
            m_model->setText(c, column, text);
        // A change of play modes also relights the channel's lamps on the touch panel.
        if (what == ChannelSetting::Modes)
            SetTouchscreenFields(c);
    });
    connect(&events, &ShowEvents::triggerChanged, this, [this](int c, ChannelTrigger what) {
        for (const auto &[column, text] : overviewTriggerCells(c, what))
            m_model->setText(c, column, text);
    });
    // A playlist's layout block, as its reader read it.
    connect(&events, &ShowEvents::overviewLayoutRead, this, [this] {
        const OverviewLayoutState &s = overviewLayoutState();
        m_overview->applyLayout(s.PlaylistLayout, s.PlaylistLayoutColumns);
    });
    // A recalled channel's row shows what the recall left in it.
    connect(&events, &ShowEvents::recallStepped, this, [this](RecallStep step, int c, long) {
        // Only the ChannelDone step of a valid channel changes the grid; overview rows are
        // numbered from 1, so channel c is row c + 1.
        if (step != RecallStep::ChannelDone || c < 0 || c >= kChannelCount)
            return;
        if (channelModel().ChannelLoaded[c])
            OverviewFillRow(c + 1);
        else
            OverviewDisableRow(c + 1);
    });
    // The overview is emptied once as a refill starts and its rows painted once as it ends.
    connect(&events, &ShowEvents::channelsRefilling, this, [this](RefillCause, bool refilling) {
        // While refilling is true, the cells are cleared and redrawing is off; the false call at
        // the end turns it back on, painting the rows once.
        if (refilling)
            OverviewClearCells();
        setOverviewRedraw(!refilling);
    });
    connect(&events, &ShowEvents::playlistNamed, this, [this](const QString &name) {
        // The status sections get a label before the name and three spaces after it; the preset
        // name is trimmed first.
        setOverviewPlaylistStatus(QStringLiteral("Playlist: ") + name + QStringLiteral("   "));
    });
    connect(&events, &ShowEvents::presetSelected, this, [this](const QString &name) {
        setOverviewPresetStatus(QStringLiteral("Preset: ") + name.trimmed() +
                                QStringLiteral("   "));
    });
    connect(&events, &ShowEvents::scriptChanged, this, &Views::textReaderScriptChanged);
    connect(&events, &ShowEvents::scriptCleared, this, &Views::textReaderClearScript);
    connect(&events, &ShowEvents::scriptPositionRecalled, this, &Views::textReaderSetCaret);
    connect(&events, &ShowEvents::recallCompleted, this, &Views::textReaderFocusIfVisible);
}

void Views::showSoundChange(int c, const SoundChange &change)
{
    // Out-of-range channels return before anything is drawn.
    CHECK_OR(c >= 0 && c < kChannelCount, return );
    SetPlayButtonName(c);
    const bool loaded = change.result == SoundChange::Loaded;
    // An emptied list shows "---"; any other result takes the name from column 1 of the changed
    // row of the channel's sound list.
    const QString name = change.result == SoundChange::Emptied
                             ? QStringLiteral("---")
                             : GetSoundListColumn(c, change.row, 1);
    // Only a loaded sound fills the row and writes its name to the full-screen view; every other
    // result disables the row.
    if (loaded) {
        DrawSoundName(c, name);
        OverviewFillRow(c + 1);
    } else {
        OverviewDisableRow(c + 1);
    }
    // The script reader's rows show the first eight channels' sounds, red when one could not
    // be loaded, "---" for a channel without sounds.
    if (c < 8)
        textReaderSoundName(c, name, !loaded && change.result != SoundChange::Emptied);
}

Views::~Views()
{
    seams().install(static_cast<ViewsSeam *>(nullptr));
}

void Views::connectTouchSettings()
{
    using K = SettingKey;
    SettingsStore &s = settingsStore();
    TouchScreen1 *touch = m_touch.get();
    // Each stored value is applied now and whenever the settings change it (the loader's
    // announcement at start among them).
    const auto follow = [&s, this](std::initializer_list<K> keys, auto apply) {
        apply();
        for (K key : keys)
            s.onChanged(key, this, apply);
    };
    follow({K::TouchScreenPosition, K::TouchScreenPositionTwips},
           [touch] { touch->applyPosition(); });
    follow({K::TouchScreenResolution}, [touch] { touch->applyResolution(); });
    follow({K::TouchScreenFontName, K::TouchScreenFontSize, K::TouchScreenFontBold,
            K::TouchScreenFontItalic, K::TouchScreenFontColor},
           [touch] { touch->applyButtonFont(); });
    follow({K::TouchPlayButtonsText}, [touch] {
        for (int c = 0; c < kChannelCount; ++c)
            touch->SetPlayButtonName(c);
    });
}

void Views::showOverview()
{
    // OverviewLoadPosition reports whether a stored place was applied; only then is the window
    // fitted onto the screen.
    const bool stored = m_overview->OverviewLoadPosition();
    m_overview->show();
    // A stored place may come from a larger screen, or from one no longer there.
    if (stored)
        fitOnScreen(m_overview.get());
    m_overview->raise();
    m_overview->activateWindow();
}

void Views::setOverviewCurrentRow(int channel)
{
    m_overview->setCurrentChannel(channel);
}

void Views::setOverviewCell(int channel, int logicalColumn, const QString &text)
{
    m_model->setText(channel, logicalColumn, text);
}

void Views::setOverviewProgress(int channel, int percent)
{
    m_model->setFlood(channel, OverviewColSound, percent);
}

void Views::SetOverviewDefault()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no primary screen, a width of 0 is passed to the defaults.
    m_overview->applyDefaults(screen ? screen->geometry().width() : 0);
}

void Views::ResetOverviewColumns()
{
    m_overview->ResetOverviewColumns();
}

void Views::setOverviewPlaylistStatus(const QString &text)
{
    // The playlist goes to status section 1 and the preset to section 2.
    m_overview->setStatusText(1, text);
}

void Views::setOverviewPresetStatus(const QString &text)
{
    m_overview->setStatusText(2, text);
}

void Views::OverviewClearCells()
{
    m_model->clearTexts();
}

void Views::setOverviewRedraw(bool on)
{
    m_overview->setRedraw(on);
}

void Views::Save_Overview_Layout_Fileformat3(QStringList &lines)
{
    lines << m_overview->layoutBlockLines();
}

void Views::playStatePainted(int channel, int state, const QColor &colour)
{
    // Stopped is the channel column's own colour, whatever the settings call stopped.
    m_model->setStateColour(channel, state == 2 ? QColor() : colour);
    // A reader not yet opened paints its buttons from the settings when it is built.
    if (m_textReader)
        m_textReader->paintPlayButton(channel, colour);
    // The touch panel and the full-screen view are always told; the full-screen view gets the
    // state number, not the colour.
    m_touch->paintPlayButton(channel, colour);
    m_black->DisplayState(channel, state);
}

// ---- The script reader

TextReader &Views::textReader()
{
    // The reader is built here on first use and kept until the views are destroyed.
    if (!m_textReader)
        m_textReader = std::make_unique<TextReader>();
    return *m_textReader;
}

void Views::presetListChanged()
{
    // A reader that has not been built yet gets no notice.
    if (m_textReader)
        m_textReader->presetListChanged();
}

void Views::showTextReader()
{
    textReader().showReader();
}

void Views::unloadTextReader()
{
    // Kept for the views' life; at the program's end it only leaves the screen.
    if (m_textReader)
        m_textReader->hide();
}

void Views::unloadOverview()
{
    m_overview->hide();
}

QString Views::textReaderPlainText() const
{
    return m_textReader ? m_textReader->plainText() : QString();
}

void Views::textReaderScriptChanged()
{
    // Unlike presetListChanged and textReaderFocusIfVisible, these four go through textReader(),
    // so they build the reader if it does not exist yet.
    textReader().scriptChanged();
}

void Views::textReaderClearScript(bool newPlaylist)
{
    textReader().clearScript(newPlaylist);
}

void Views::textReaderSoundName(int channel, const QString &text, bool failed)
{
    textReader().setSoundName(channel, text, failed);
}

void Views::textReaderSetCaret(long position)
{
    textReader().setCaret(position);
}

void Views::textReaderFocusIfVisible()
{
    if (m_textReader)
        m_textReader->focusIfVisible();
}

// ---- Touch panel

void Views::showTouchScreen()
{
    // Shown before fitOnScreen.
    m_touch->show();
    // Its size and left edge are the settings', whatever screen it opens on.
    fitOnScreen(m_touch.get());
    m_touch->raise();
}

void Views::toggleTouchScreen()
{
    if (m_touch->isVisible())
        m_touch->hide();
    else
        showTouchScreen();
}

void Views::SetTouchscreenFields(int channel)
{
    m_touch->showModes(channel);
}

void Views::setTouchTile(int channel, const QString &text, int percent)
{
    m_touch->setTile(channel, text, percent);
}

void Views::SetPlayButtonName(int channel)
{
    m_touch->SetPlayButtonName(channel);
}

// ---- Full-screen view

void Views::showBlackScreen()
{
    m_black->showMaximized();
    m_black->raise();
    m_black->activateWindow();
    // While the full-screen view is up, the main window is hidden.
    seams().mainWindow().setMainWindowShown(false);
}

void Views::stepBlackScreenPage()
{
    ProgramState &g = globals();
    // The first step opens the view at page 1; the page is reset here because it stays past 4
    // after the view closes.
    if (!m_black->isVisible()) {
        g.BlackScreenPage = 1;
        showBlackScreen();
        return;
    }
    // Pages 2 to 4 are redrawn in place; e.g. from page 4 the increment gives 5, which closes the
    // view.
    if (++g.BlackScreenPage <= 4) {
        m_black->DrawChannels();
        return;
    }
    m_black->close();   // the main window comes back
    // BlackScreenChannel counts from 1, with 0 meaning no channel, so a positive value selects
    // channel BlackScreenChannel - 1.
    if (g.BlackScreenChannel > 0)
        channelControls().selectChannel(g.BlackScreenChannel - 1);
}

bool Views::blackScreenShown() const
{
    return m_black->isVisible();
}

void Views::drawBlackScreenChannels()
{
    m_black->DrawChannels();
}

void Views::selectBlackScreenTile(int tile)
{
    m_black->SelectChannel(tile);
}

void Views::closeBlackScreen()
{
    m_black->close();   // the main window comes back
}

void Views::DrawSoundName(int channel, const QString &name)
{
    m_black->DrawSoundName(channel, name);
}

void Views::BlackScreenDrawSceneList()
{
    // The scene list is redrawn only while the view is visible.
    if (m_black->isVisible())
        m_black->DrawSceneList();
}

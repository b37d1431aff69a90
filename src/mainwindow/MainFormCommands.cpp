/*
 * Handlers for the main window's channel panels: selection, play buttons, play modes, play and
 * stop groups, channel info, the page menu, sound lists, time displays and the position slider.
 * Views are redrawn from `channelModel()`, and each write to a widget runs under a
 * `QSignalBlocker`, so a redraw never triggers the change handlers that edit the model.
 * `eventFilter` is where mouse, key, wheel and drag events from the watched controls arrive. It
 * looks up each control's role and channel in `m_targets` and calls the matching handler. Most
 * handlers first check the channel with `CHECK_OR(isChannel(...))` and do nothing if it is out of
 * range.
 */
#include "audio/ChannelCommands.h"
#include "audio/ChannelControls.h"
#include "audio/ChannelSound.h"
#include "audio/TransportLink.h"
#include "core/ChannelModel.h"
#include "mainwindow/Controls.h"
#include "mainwindow/MainForm.h"

#include "audio/LMAEngine.h"
#include "core/EnteredText.h"

#include "core/SettingsStore.h"
#include "core/ShowEvents.h"
#include "core/seams/TriggersSeam.h"
#include "platform/ui/UiService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

int MainForm::channelPage() const
{
    // A value from 0 to 3 means a channel page, and 4 means the Log tab.
    return m_channelTabs->currentIndex();
}

// ---- Selection

void MainForm::updChannelSelect_Change()
{
    // The spin box counts from 1 and channels from 0, so a value of 1 selects channel 0.
    channelControls().selectChannel(m_strip.updChannelSelect->value() - 1);
}

void MainForm::frmChannel_Click(int channel)
{
    CHECK_OR(isChannel(channel), return);
    channelControls().selectChannel(channel);
}

void MainForm::channelSelectReleased(int channel)
{
    CHECK_OR(isChannel(channel), return);
    // The release is reported separately from the selection, so show events also see a click that
    // did not change the selected channel.
    emit showEvents().channelControlReleased(channel, ChannelControl::Select);
}

// ---- Play buttons

void MainForm::cmdPlay_MouseDown(int c, int button, int, float, float)
{
    playButtonMouseDown(c, button);
}

void MainForm::cmdPlay_MouseUp(int c, int, int, float, float)
{
    playButtonMouseUp(c);
}

// ---- Modes

void MainForm::modeBox_MouseDown(PlayMode mode, int channel, int button)
{
    CHECK_OR(isChannel(channel), return);
    if (button != 2)
        return;
    // Right button only. The new state is the opposite of this channel's flag and is applied to
    // every channel: if channel 5 has the mode set, a right click clears it on all channels.
    setPlayModeAllChannels(mode, !modeFlag(channelModel().modes[channel], mode));
}

void MainForm::modeBox_MouseUp(PlayMode mode, int channel)
{
    CHECK_OR(isChannel(channel), return);
    emit showEvents().modeReleased(channel, mode);
}

void MainForm::modesChanged(int channel)
{
    CHECK_OR(isChannel(channel), return);
    const PlayModes &modes = channelModel().modes[channel];
    for (int i = 0; i < kPlayModeCount; ++i) {
        QCheckBox *box = m_panels[channel].modeBox[i];
        // Blocking signals stops `setChecked` from reaching the box's own handlers while the view
        // copies the model.
        const QSignalBlocker quiet(box);
        box->setChecked(modeFlag(modes, static_cast<PlayMode>(i)));
    }
}

// ---- Groups

// A wheel turn or a key steps the spin button without a press: every change clears the other
// group too. Views that show a recalled state write the value without running these.
void MainForm::updPlayGroup_Change(int channel)
{
    CHECK_OR(isChannel(channel), return);
    // Read first: clearing the other group redraws both spin buttons from the groups.
    const int group = m_panels[channel].updPlayGroup->value();
    clearOtherGroup(channel, true);
    setPlayGroup(channel, group);
}

void MainForm::updStopGroup_Change(int channel)
{
    CHECK_OR(isChannel(channel), return);
    // The same order as for the play group: the spin value is read before `clearOtherGroup`
    // redraws the spin boxes.
    const int group = m_panels[channel].updStopGroup->value();
    clearOtherGroup(channel, false);
    setStopGroup(channel, group);
}

void MainForm::groupReleased(int channel)
{
    CHECK_OR(isChannel(channel), return);
    emit showEvents().channelControlReleased(channel, ChannelControl::Groups);
}

void MainForm::groupsChanged(int channel)
{
    CHECK_OR(isChannel(channel), return);
    const ChannelModel &channels = channelModel();
    const ChannelPanel &p = m_panels[channel];
    const std::pair<int, std::pair<QLineEdit *, QSpinBox *>> groups[] = {
        {channels.ChannelPlayGroup[channel], {p.lblPlayGroup, p.updPlayGroup}},
        {channels.ChannelStopGroup[channel], {p.lblStopGroup, p.updStopGroup}}};
    for (const auto &[group, controls] : groups) {
        controls.first->setText(groupText(group));
        // Without the blocker, `setValue` would run the change handler, and that handler clears
        // the other group.
        const QSignalBlocker quiet(controls.second);
        controls.second->setValue(group);
    }
}

// ---- Channel info

void MainForm::lblChannelInfo_MouseDown(int channel, int button)
{
    CHECK_OR(isChannel(channel), return);
    channelControls().selectChannel(channel);
    // A right click also opens the channel info menu. `MenuChannel` records the channel, because
    // the menu's actions carry none and their handlers read it.
    if (button == 2) {
        MenuChannel = channel;
        m_mnuChannelInfo->popup(QCursor::pos());
    }
}

void MainForm::lblChannelInfo_DblClick(int channel)
{
    editChannelInfo(channel);
}

void MainForm::editChannelInfo(int channel)
{
    CHECK_OR(isChannel(channel), return);
    const std::optional<QString> answer = ui::service().inputBox(
        tr("Input channel info..."),
        QStringLiteral("Lumora"), channelInfoCaption(channelModel().info[channel].text), this);
    // Cancel keeps the text; an empty answer given with OK clears it. The box shows what the
    // playlist file will keep.
    if (answer)
        setChannelInfoText(channel, textForPlaylist(*answer, PlaylistTextKind::ChannelInfo).text);
}

void MainForm::mnuChannelInfoInput_Click()
{
    editChannelInfo(MenuChannel);
}

void MainForm::mnuChannelInfoColor_Click()
{
    const int channel = MenuChannel;
    CHECK_OR(isChannel(channel), return);
    // The dialog opens on the current colour. If no colour comes back, nothing changes.
    if (const std::optional<QColor> colour =
            ui::service().colour(channelModel().info[channel].colour, this))
        setChannelInfoColour(channel, *colour);
}

void MainForm::mnuChannelInfoRemove_Click()
{
    setChannelInfoText(MenuChannel, QString());
}

void MainForm::mnuChannelInfoColorRemove_Click()
{
    // Black is the colour used as "no colour", both here and in the reset below.
    setChannelInfoColour(MenuChannel, Qt::black);
}

void MainForm::mnuChannelInfoReset_Click()
{
    for (int c = 0; c < kChannelCount; ++c)
        setChannelInfoText(c, QString());
}

void MainForm::mnuChannelInfoColorReset_Click()
{
    for (int c = 0; c < kChannelCount; ++c)
        setChannelInfoColour(c, Qt::black);
}

void MainForm::channelInfoChanged(int channel)
{
    CHECK_OR(isChannel(channel), return);
    const ChannelInfo &info = channelModel().info[channel];
    QLabel *label = m_panels[channel].lblChannelInfo;
    label->setText(channelInfoCaption(info.text));
    QPalette palette = label->palette();
    // Only `WindowText` is set, so the label's text colour follows the channel colour.
    palette.setColor(QPalette::WindowText, info.colour);
    label->setPalette(palette);
}

// ---- Pages

void MainForm::ChannelTabs_MouseDown(int button)
{
    // Right clicks open the page menu only on the four channel pages. They do nothing on the Log
    // tab at index 4.
    if (button == 2 && channelPage() < 4)
        m_mnuMainTab->popup(QCursor::pos());
}

// ---- Sound lists, time displays and the output list

void MainForm::soundListChanged(int channel)
{
    CHECK_OR(isChannel(channel), return);
    const SoundList &list = channelModel().lstSoundlist[channel];
    QListWidget *widget = m_panels[channel].lstSoundlist;
    const bool paths = settingsStore().flag(SettingKey::ShowPaths);
    const QSignalBlocker quiet(widget);
    // A multiple selection survives a repaint of the same rows (a row marked missing).
    QList<int> selected;
    // The old selection is kept only when the row count has not changed. That also keeps every
    // saved row index within the rebuilt list.
    if (widget->count() == list.ListCount()) {
        for (const QModelIndex &index : widget->selectionModel()->selectedIndexes())
            selected << index.row();
    }
    widget->clear();
    for (const SoundRow &row : list.rows) {
        // A list item shows its text as it is; names from files are never read as markup.
        auto *item = new QListWidgetItem(paths ? row.path : row.name, widget);
        item->setToolTip(row.path);
        if (row.missing) {
            item->setForeground(Qt::red);
            item->setData(kMissingRowRole, true);
        }
    }
    // The saved rows are reapplied only in extended selection mode. In single selection, only the
    // current row below is restored.
    if (widget->selectionMode() == QAbstractItemView::ExtendedSelection) {
        for (int row : selected)
            widget->item(row)->setSelected(true);
    }
    // `ListIndex` picks the current row, so a value of -1 leaves no row current.
    widget->setCurrentRow(list.ListIndex);
}

void MainForm::setOutputDevices(const QStringList &descriptions)
{
    const QSignalBlocker quiet(m_strip.cmbOutputChannels);
    m_strip.cmbOutputChannels->clear();
    m_strip.cmbOutputChannels->addItems(descriptions);
    // An index of -1 leaves the combo box showing no device until one is chosen.
    m_strip.cmbOutputChannels->setCurrentIndex(-1);
}

void MainForm::setStartOffsetMarker(int channel, bool shown)
{
    CHECK_OR(isChannel(channel), return);
    m_panels[channel].shpStartOffset->setVisible(shown);
}

void MainForm::setMTCStartCaption(int channel, const QString &text)
{
    CHECK_OR(isChannel(channel), return);
    m_panels[channel].lblMTCstart->setText(text);
}

void MainForm::setTimeTexts(int channel, const QString &position, const QString &duration)
{
    CHECK_OR(isChannel(channel), return);
    // A null string leaves that display as it is, while an empty but non-null string clears it. So
    // `setTimeTexts(c, QString(), "")` blanks only the duration.
    if (!position.isNull())
        m_panels[channel].pnlPos->setText(position);
    if (!duration.isNull())
        m_panels[channel].pnlDuration->setText(duration);
}

QString MainForm::timeText(int channel, bool duration) const
{
    // An invalid channel gives an empty string.
    CHECK_OR(isChannel(channel), return {});
    return (duration ? m_panels[channel].pnlDuration : m_panels[channel].pnlPos)->text();
}

void MainForm::setMainWindowShown(bool shown)
{
    if (!shown) {
        hide();
        return;
    }
    show();
    // Raising and activating the window brings it to the front with focus, not just makes it
    // visible.
    raise();
    activateWindow();
}

Qt::WindowStates MainForm::mainWindowState() const
{
    return windowState();
}

void MainForm::setMainWindowState(Qt::WindowStates state)
{
    setWindowState(state);
}

void MainForm::setPositionSlider(int channel, int percent)
{
    CHECK_OR(isChannel(channel), return);
    QSlider *slider = m_panels[channel].sldPosition;
    const QSignalBlocker quiet(slider);
    // A negative percent puts the slider at its minimum.
    slider->setValue(percent < 0 ? slider->minimum() : percent);
}

int MainForm::positionSlider(int channel) const
{
    CHECK_OR(isChannel(channel), return 0);
    return m_panels[channel].sldPosition->value();
}

// ---- Mouse events of the watched controls

bool MainForm::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    // Drag and drop is handled only for Add buttons. Every other control passes these events to
    // the base filter.
    if (type == QEvent::DragEnter || type == QEvent::Drop) {
        const auto it = m_targets.constFind(watched);
        if (it != m_targets.constEnd() && it->role == Role::AddButton)
            return addButtonDragEvent(it->channel, event);
        return QMainWindow::eventFilter(watched, event);
    }
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::Wheel) {
        const auto it = m_targets.constFind(watched);
        // Keys and wheel turns on a position slider are passed to `positionSliderEvent`, and its
        // return value decides whether the slider also gets the event.
        if (it != m_targets.constEnd() && it->role == Role::PositionSlider)
            return positionSliderEvent(it->channel, event);
        // The arrow keys in a list leave multiple selection and move as in a single list.
        if (it != m_targets.constEnd() && it->role == Role::SoundListKeys
            && type == QEvent::KeyPress) {
            const auto *keyEvent = static_cast<QKeyEvent *>(event);
            const int key = keyEvent->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down)
                channelControls().setSoundListMultiSelect(it->channel, false);
            // A letter the keyboard map passed on has found its sound already; the list's own
            // search by the shown names would move on to the next match.
            if (key >= Qt::Key_A && key <= Qt::Key_Z
                && !(keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                return true;
        }
        return QMainWindow::eventFilter(watched, event);
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick)
        return QMainWindow::eventFilter(watched, event);
    const auto it = m_targets.constFind(watched);
    if (it == m_targets.constEnd())
        return QMainWindow::eventFilter(watched, event);
    const Target t = *it;
    // From here only presses, releases and double clicks arrive. A return of true swallows the
    // event, and false lets the control handle it too.
    const int button = buttonNumber(static_cast<QMouseEvent *>(event)->button());
    const bool press = type == QEvent::MouseButtonPress;
    const bool release = type == QEvent::MouseButtonRelease;
    const bool dblClick = type == QEvent::MouseButtonDblClick;

    switch (t.role) {
    case Role::Panel:
        if (release) {
            frmChannel_Click(t.channel);
            channelSelectReleased(t.channel);
        }
        // Returning false lets the panel still get the click after the channel is selected.
        return false;
    case Role::GroupsCaption:
        if (release)
            lblGroups_Click(t.channel);
        return true;
    case Role::InfoLabel:
        if (press)
            lblChannelInfo_MouseDown(t.channel, button);
        else if (dblClick)
            lblChannelInfo_DblClick(t.channel);
        return true;
    case Role::MtcLabel:
        if (release || dblClick)
            lblMTCstart_Click(t.channel);
        // The click before selected the label's channel, which the cue editor shows.
        if (dblClick)
            seams().triggers().showMTCCues();
        return true;
    case Role::PlayButton:
        // A fast second press comes as a double click, so both count as a press. The else branch
        // can only be a release.
        if (press || dblClick)
            cmdPlay_MouseDown(t.channel, button);
        else
            cmdPlay_MouseUp(t.channel, button);
        return false;
    case Role::ModeBox:
        // Right-button events are swallowed so the checkbox does not toggle. Left clicks pass
        // through and toggle it as usual.
        if (button == 2) {
            if (press)
                modeBox_MouseDown(t.mode, t.channel, button);
            return true;
        }
        return false;
    case Role::PositionSlider:
        // Every press, on the handle or the groove, and its release: a click on the groove
        // moves the slider without any drag.
        if (press)
            sldPosition_MouseDown(t.channel);
        else if (release)
            sldPosition_MouseUp(t.channel);
        return false;
    case Role::PlayGroupSpin:
    case Role::StopGroupSpin: {
        const bool play = t.role == Role::PlayGroupSpin;
        // The other group is cleared before the spin button steps, also at its limits.
        if (press)
            play ? updPlayGroup_MouseDown(t.channel) : updStopGroup_MouseDown(t.channel);
        else if (release)
            play ? updPlayGroup_MouseUp(t.channel) : updStopGroup_MouseUp(t.channel);
        return false;
    }
    case Role::ChannelTabBar:
        if (press)
            ChannelTabs_MouseDown(button);
        return false;
    case Role::SoundList:
        if (press)
            lstSoundList_MouseDown(t.channel, button);
        // A click on the row already selected changes no selection: a sound that was missing
        // and is back loads through it all the same.
        if (press && button == 1) {
            QListWidget *list = m_panels[t.channel].lstSoundlist;
            const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
            // A click on empty space gives row -1, and the `currentRow() >= 0` test keeps that
            // from matching a list that has no current row.
            if (list->indexAt(at).row() == list->currentRow() && list->currentRow() >= 0)
                ::reloadReturnedSound(t.channel);
        }
        // Right-button events are swallowed. Other buttons reach the list as usual.
        return button == 2;
    case Role::SoundListKeys:
        return false;
    case Role::TimePanel:
        if (press)
            pnlTime_MouseDown(t.channel, button);
        else if (dblClick && button == 1 && watched == m_panels[t.channel].pnlPos)
            pnlPos_DblClick(t.channel);
        return false;
    case Role::AddButton:
        if (press)
            cmdAdd_MouseDown(t.channel, button);
        return true;
    case Role::ChannelSelect:
        if (release)
            channelSelectReleased(globals().CurrentChannel);
        return false;
    case Role::VolumeSlider:
        if (release)
            sldVolume_MouseUp();
        return false;
    case Role::PanKnob:
        // The knob turns with the left button only; the right one centres it.
        if (press)
            knPan_MouseDown(button);
        else if (release)
            knPan_MouseUp();
        // A right press is swallowed so the knob does not move, and `knPan_MouseDown` handles it
        // instead.
        return press && button == 2;
    }
    return false;
}

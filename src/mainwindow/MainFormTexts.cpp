/*
 * Writes the window's fixed captions, tool tips and log column headers in the current language
 * whenever a language change reaches the window. retranslateUi first refreshes the texts that
 * depend on state: the channel header, the selected channel's file and output lines, the logging
 * switch and each channel's info. It then builds one index of all child objects by name and runs
 * fixed name-to-text lists through it, once for every channel's array members and once for the
 * window-wide controls. setCaption or setTip is passed in as the setter and chooses the Qt call by
 * the control's class.
 */
#include "mainwindow/Controls.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/ScreenSize.h"
#include "mainwindow/StripTexts.h"

#include "core/SettingsStore.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <utility>

// The window's fixed texts in the language in force. The tool tips are set only while the
// operator wants them: with the option off they stay as the language layer emptied them.

namespace {

using Texts = std::initializer_list<std::pair<const char *, QString>>;

// Checks the control's class in this order and uses the matching setter; QAbstractButton covers
// both push buttons and check boxes. A control of any other class, such as a line edit or a table,
// keeps its text and raises no error.
void setCaption(QObject *control, const QString &text)
{
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(control))
        label->setText(text);
    else if (auto *frame = qobject_cast<QGroupBox *>(control))
        frame->setTitle(text);
    else if (auto *item = qobject_cast<QAction *>(control))
        item->setText(text);
}

// Only widgets get a tip here; a QAction is not a QWidget, so the cast fails and it is left as it
// is.
void setTip(QObject *control, const QString &text)
{
    if (auto *widget = qobject_cast<QWidget *>(control))
        widget->setToolTip(text);
}

// The window's controls by object name, looked up once for the whole pass.
class Controls
{
public:
    // findChildren searches recursively by default, so controls nested in tabs, frames and group
    // boxes are indexed too. QHash::insert replaces an existing key, so when two children share an
    // object name, the one found later is the one that gets indexed.
    explicit Controls(QObject *window)
    {
        for (QObject *o : window->findChildren<QObject *>())
            m_byName.insert(o->objectName(), o);
    }
    // An unknown name gives a null pointer, because QHash::value returns a default-constructed
    // value when the key is absent.
    QObject *operator[](const QString &name) const { return m_byName.value(name); }
    // A control of the window or, with a channel, member channel of a control array.
    void apply(Texts texts, void (*set)(QObject *, const QString &), int channel = -1) const
    {
        // Each pair is a name and its translated text. The initializer list only lives for the
        // duration of the call, so it is used here and never stored.
        for (const auto &[name, text] : texts) {
            // A negative channel means the name is used as given. Otherwise arrayName builds the
            // object name of that channel's member of the control array.
            const QString objectName =
                channel < 0 ? QString::fromLatin1(name) : arrayName(name, channel);
            // A name with no matching control is skipped without a message, so a list may name
            // controls that a given layout does not have.
            if (QObject *control = m_byName.value(objectName))
                set(control, text);
        }
    }

private:
    // The pointers are borrowed from the window and are valid only while its children exist, which
    // is why a Controls object lasts for one pass only.
    QHash<QString, QObject *> m_byName;
};

} // namespace

// Qt sends LanguageChange to widgets when a translator is installed or removed.
void MainForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The texts are rewritten before fitToText runs, so that it measures the new captions
        // rather than the old ones.
        retranslateUi();
        // Another language's captions are longer or shorter: each button fits its own again.
        fitToText();
    }
    // The base class is called for every event type, including LanguageChange, so QMainWindow's
    // own handling still takes place.
    QMainWindow::changeEvent(event);
}

void MainForm::retranslateUi()
{
    // The channel header and the log tab, which also show the selected channel and the
    // logging switch.
    m_strip.frmSoundOptions->setText(stripCaption(globals().CurrentChannel));
    // The selected channel's file and output lines, written when it was shown.
    if (const int c = globals().CurrentChannel; c >= 0 && c < kChannelCount) {
        // The range check keeps an out-of-range CurrentChannel, for example -1 or kChannelCount,
        // from reaching these per-channel calls.
        DisplayDeviceInfo(c);
        DisplaySoundInfo(c);
    }
    showLogging();
    // A single index serves the whole pass, so each name is a hash lookup instead of a new search
    // of the widget tree.
    const Controls controls(this);
    // Each channel's info display is refreshed first, and then the same caption list is applied to
    // that channel's members of the control arrays.
    for (int c = 0; c < kChannelCount; ++c) {
        channelInfoChanged(c);
        controls.apply({{"chkRestartMode", tr("Restart")},
                        {"chkLoopMode", tr("Loop")},
                        {"chkPauseMode", tr("Pause")},
                        {"chkHoldMode", tr("Play while hold")},
                        {"chkJumpMode", tr("Jump to next")},
                        {"lblCaptionDuration", tr("Duration:")},
                        {"lblCaptionPos", tr("Position:")},
                        {"cmdAdd", tr("Load Sound")},
                        {"lblGroups", tr("Groups")}},
                       setCaption, c);
    }
    // The window-wide list is applied with no channel, so each name is looked up as written. An
    // ampersand marks the following letter as the control's keyboard mnemonic. Labels that share a
    // text, such as the two "Time:" entries, are separate controls.
    controls.apply({// Preset page
                    {"cmd_LoadPlaylist", tr("&Load")},
                    {"cmd_SavePlaylist", tr("&Save")},
                    {"cmd_SavePlaylistAs", tr("Save &as...")},
                    {"frmScene", tr("Preset Memory")},
                    {"cmdRecallScene", tr("Recall")},
                    {"cmd_NewPlaylist", tr("New")},
                    {"cmd_AddScene", tr("Add")},
                    {"cmdPreviousScene", tr("&Previous")},
                    {"cmdNextScene", tr("&Next")},
                    {"cmd_Play", tr("Play")},
                    {"cmd_Pause", tr("Pause")},
                    {"cmd_Repeat", tr("Repeat")},
                    {"frmPlaybackControl", tr("Global Playback Control")},
                    {"cmdSavePreset", tr("Save")},
                    // Channel strip page
                    {"lblOutputChannel", tr("Output Device/Channel:")},
                    {"frmChannelInfo", tr("Channel Info")},
                    {"lblSurroundSetup", tr("Surround Destination:")},
                    {"frmFades", tr("Fades")},
                    {"chkFadeInActive", tr("Fade In active")},
                    {"lblFadeInTimeCaption", tr("Time:")},
                    {"lblFadeInCurve", tr("Curve:")},
                    {"chkFadeOutActive", tr("Fade Out active")},
                    {"lblFadeOutTimeCaption", tr("Time:")},
                    {"lblFadeOutCurve", tr("Curve:")},
                    {"cmdDSPEffects", tr("Effects")},
                    // Window buttons
                    {"cmdOptions", tr("Options")},
                    {"cmdExit", tr("E&xit")},
                    {"cmdHelp", tr("Help")},
                    {"cmdTextReader", tr("Text Reader")},
                    // Log page
                    {"btnLogNew", tr("Clear")},
                    {"btnLogDeleteRow", tr("Delete Row")},
                    {"frmLogFile", tr("File")},
                    {"btnLogSave", tr("Save")},
                    {"btnLogLoad", tr("Load")},
                    {"frmLogPrint", tr("Printing")},
                    {"lbl_LeftRight", tr("Left/Right Margins")},
                    {"lbl_TopBottom", tr("Top/Bottom Margins")},
                    {"btnLogPrint", tr("Print")},
                    {"lblLogResize", tr("Page width")},
                    {"chkLogPrintEmpty", tr("Do not print empty rows")},
                    {"chkLogEnable", tr("Enable Logging")},
                    // Menus; the check mark of the bold time display stays.
                    {"mnuChannelInfoInput", tr("Input channel info")},
                    {"mnuChannelInfoColor", tr("Change color")},
                    {"mnuChannelInfoRemove", tr("Remove channel info")},
                    {"mnuChannelInfoColorRemove", tr("Remove color")},
                    {"mnuChannelInfoReset", tr("Reset all info")},
                    {"mnuChannelInfoColorReset", tr("Reset all colors")},
                    {"mnuSoundListCut", tr("Cut sound")},
                    {"mnuSoundListCopy", tr("Copy sound")},
                    {"mnuSoundListInsertBefore", tr("Insert sound before")},
                    {"mnuSoundListInsertAfter", tr("Insert sound after")},
                    {"mnuSoundListInsertNewBefore", tr("Insert new sound before")},
                    {"mnuSoundListInsertNewAfter", tr("Insert new sound after")},
                    {"mnuSoundListAdd", tr("Load sound...")},
                    {"mnuSoundListRemove", tr("Remove sound")},
                    {"mnuSoundListRemoveAll", tr("Remove all sounds")},
                    {"mnuSetStartOffset", tr("Set Start Offset")},
                    {"mnuRemoveStartOffset", tr("Remove Start Offset")},
                    {"mnuSoundListMultiSelect", tr("Select multiple sounds")},
                    {"mnuChangeSoundListFont", tr("Change Font")},
                    {"mnuSoundListEditWave", tr("Edit Waveform")},
                    {"mnuPlayListCut", tr("Cut Preset")},
                    {"mnuPlayListCopy", tr("Copy Preset")},
                    {"mnuPlayListInsertBefore", tr("Insert Preset before")},
                    {"mnuPlayListInsertAfter", tr("Insert Preset after")},
                    {"mnuPlayListInsertNewBefore", tr("Insert new Preset before")},
                    {"mnuPlayListInsertNewAfter", tr("Insert new Preset after")},
                    {"mnuPlayListAdd", tr("Add Preset")},
                    {"mnuPlayListSave", tr("Save Preset")},
                    {"mnuPlayListName", tr("Rename Preset")},
                    {"mnuPlayListRemove", tr("Remove Preset")},
                    {"mnuPlayListRemoveAll", tr("Remove all Presets")},
                    {"mnuChangeSceneListFont", tr("Change Font")},
                    {"mnuRemoveSoundsFromPage", tr("Remove all sounds from this page")},
                    {"mnuTimeDisplayFontColor", tr("Font color")},
                    {"mnuTimeDisplayBackgroundColor", tr("Background color")},
                    {"mnuTimeDisplayBold", tr("Font bold")},
                    {"mnuTimeDisplayColorReset", tr("Reset colors")}},
                   setCaption);
    // Only the header row: the log entries stay as they are.
    if (auto *logging = qobject_cast<QTableWidget *>(controls[QStringLiteral("Logging")])) {
        // Only the header labels are replaced, in column order; the seven labels are meant for the
        // seven log columns.
        logging->setHorizontalHeaderLabels({tr("No."), tr("Artist"), tr("Title"), tr("Date"),
                                            tr("Time"), tr("Length"), tr("Notes")});
    }

    // Tips are written only when the ToolTips flag is on at the time of this pass. With the flag
    // off, every tip keeps whatever text it already had.
    if (!settingsStore().flag(SettingKey::ToolTips))
        return;
    // The per-channel tips use the same array naming as the per-channel captions above.
    for (int c = 0; c < kChannelCount; ++c) {
        controls.apply(
            {{"lblPlayGroup", tr("Selected PLAY group for this channel")},
             {"updPlayGroup", tr("Puts this channel in a PLAY group")},
             {"lblStopGroup", tr("Selected STOP group for this channel")},
             {"updStopGroup", tr("Puts this channel in a STOP group")},
             {"chkRestartMode", tr("Restarts the sound when you hit PLAY")},
             {"chkLoopMode", tr("Loops a sound until you hit STOP")},
             {"chkPauseMode", tr("Stops the sound but keeps the actual position")},
             {"chkHoldMode", tr("Plays a sound as long as you hold down PLAY")},
             {"chkJumpMode", tr("Jumps to the next sound in the list")},
             {"sldPosition", tr("Changes the actual Play position")},
             {"pnlDuration", tr("Shows the length of the sound or countdown")},
             {"pnlPos", tr("The actual Play position")},
             {"lstSoundlist",
              tr("Selects a new sound for the channel (right mousebutton for options)")},
             {"cmdAdd", tr("Loads a sound into the Sound List (left mousebutton opens standard "
                           "dialog, right mousebutton opens preview dialog)")},
             {"chkAutostart",
              tr("Starts the sound automatically when you select the next Preset")},
             {"chkRollback", tr("Activates the 'Global Playback Control' mode")},
             {"cmdPlay", tr("Plays, pauses or stops the sound")}},
            setTip, c);
    }
    // The window-wide tips come last. Labels such as lblLogoTop also get one here, because any
    // QWidget accepts a tool tip.
    controls.apply(
        {{"cmd_LoadPlaylist", tr("Loads a new playlist")},
         {"cmd_SavePlaylistAs", tr("Save current playlist as...")},
         {"cmd_SavePlaylist", tr("Saves current playlist")},
         {"lblLogoTop", tr("Info...")},
         {"lbx_SceneMemory",
          tr("Displays/selects Presets from the playlist (right mousebutton for options)")},
         {"cmdRecallScene", tr("Reloads the actual Preset (or use Enter)")},
         {"cmd_AddScene", tr("Adds a new Preset to the playlist")},
         {"cmd_NewPlaylist", tr("Initialises Preset Memory etc.")},
         {"cmdPreviousScene", tr("Selects (and plays) the previous Preset in the list "
                                 "(or use the Minus button)")},
         {"cmdNextScene",
          tr("Selects (and plays) the next Preset in the list (or use the Plus button)")},
         {"cmdRollbwd",
          tr("Winds all autostart sounds backward by a pre-defined number of seconds")},
         {"cmdRollfwd",
          tr("Winds all autostart sounds forward by a pre-defined number of seconds")},
         {"cmd_Play", tr("Plays/Continues the Preset from the actual position")},
         {"cmd_Pause", tr("Stops all currently playing sounds")},
         {"cmd_Repeat", tr("Repeats from the position that was selected with << or >>")},
         {"cmbPlaylistList", tr("Lists all previously used Playlists")},
         {"cmbOutputChannels", tr("Selects the physical output for this channel")},
         {"updChannelSelect", tr("Selects Channel 1 - 32")},
         {"cmdOptions", tr("Opens the Options menu")},
         {"cmdTools", tr("Opens the Tool Dialog (CD Ripping and Archiving)")},
         {"cmdTextReader", tr("Opens the Text Reader window")},
         {"btnTouchScreen", tr("Opens the Touchscreen interface")},
         {"cmdExit", tr("Closes the application")},
         {"cmdHelp", tr("Opens the PDF manual")}},
        setTip);
}

#include "mainwindow/MainForm.h"

#include "audio/StartOffsets.h"
#include "core/Diagnostics.h"
#include "core/Helpers.h"
#include "core/SettingsStore.h"
#include "platform/ui/UiService.h"

#include <QFileInfo>
#include <QListWidget>
#include <QProcess>

// The sound-list menu's entries that leave the rows as they are: the lists' font, the
// external wave editor and the channel's start offset.

namespace {

constexpr int kFileNotFound = 53;   // the error number of a program that could not be started

} // namespace

void MainForm::applySoundListFont()
{
    const SettingsStore &s = settingsStore();
    QFont font = m_panels[0].lstSoundlist->font();
    font.setFamily(s.text(SettingKey::SoundListFontName));
    if (s.size(SettingKey::SoundListFontSize) > 0)
        font.setPointSizeF(s.size(SettingKey::SoundListFontSize));
    font.setBold(s.flag(SettingKey::SoundListFontBold));
    font.setItalic(s.flag(SettingKey::SoundListFontItalic));
    for (const ChannelPanel &p : m_panels)
        p.lstSoundlist->setFont(font);
}

void MainForm::mnuChangeSoundListFont_Click()
{
    const std::optional<QFont> font = ui::service().font(m_panels[0].lstSoundlist->font(), this);
    if (!font)
        return;
    // The store's change actions set the lists' font; the four keys are written together.
    SettingsStore &s = settingsStore();
    s.setText(SettingKey::SoundListFontName, font->family());
    s.setSize(SettingKey::SoundListFontSize, font->pointSizeF());
    s.setFlag(SettingKey::SoundListFontBold, font->bold());
    s.setFlag(SettingKey::SoundListFontItalic, font->italic());
    for (SettingKey key : {SettingKey::SoundListFontName, SettingKey::SoundListFontSize,
                           SettingKey::SoundListFontBold, SettingKey::SoundListFontItalic})
        s.writeKey(key);
    applySoundListFont();
    for (const ChannelPanel &p : m_panels)
        p.lstSoundlist->update();
}

// The editor gets the sound's path as its one argument, made absolute so it never reads as an
// option, and no shell sees it: whatever characters a path from a playlist holds, they reach
// the editor as they are.
void MainForm::mnuSoundListEditWave_Click()
{
    const QString editor = settingsStore().text(SettingKey::DefaultWaveEditor);
    if (editor.isEmpty()) {
        ui::message(isEnglish() ? QStringLiteral("No Wave Editor selected in Options/Sound List "
                                                 "dialog!")
                                : QStringLiteral("Kein Wave Editor ausgewählt unter "
                                                 "Einstellungen/Sound Liste!"),
                    QStringLiteral("Lumora"), ui::Icon::Critical, ui::Buttons::Ok, this);
        return;
    }
    const int c = globals().MenuChannel;
    CHECK_OR(c >= 0 && c < kChannelCount, return);
    const QString path = GetSoundListColumn(c, channelModel().lstSoundlist[c].ListIndex, 0);
    if (path.isEmpty())
        return;
    if (!FileExists(editor)) {
        if (isEnglish()) {
            ui::message(QStringLiteral("The path information for the external Wave Editor is "
                                       "invalid!"),
                        QStringLiteral("File/Path Error"), ui::Icon::Critical, ui::Buttons::Ok,
                        this);
        } else {
            ui::message(QStringLiteral("Die Pfad Information für den externen Wave Editor ist "
                                       "ungültig!"),
                        QStringLiteral("Datei/Pfad Fehler"), ui::Icon::Critical,
                        ui::Buttons::Ok, this);
        }
        return;
    }
    if (!QProcess::startDetached(editor, {QFileInfo(path).absoluteFilePath()})) {
        ShowErrorMessage(QStringLiteral("mnuSoundListEditWave"),
                         RunError{kFileNotFound, QStringLiteral("The program could not be "
                                                                "started: ") + editor});
    }
}

void MainForm::mnuRemoveStartOffset_Click()
{
    const int c = globals().MenuChannel;
    CHECK_OR(c >= 0 && c < kChannelCount, return);
    if (globals().ChannelStartOffset[c] <= 0)
        return;
    SetStartOffset(c, 0);
    SetSliderToOffset(c);
    SetDigitsToOffset(c);
    SetStartOffsetIndicator(c);
    SetOverviewColumns(c);
    SetTouchscreenFields(c);
    if (settingsStore().flag(SettingKey::DM500Enabled))
        seams().displayPanel().DM500ChannelChanged(c);
}

#include "core/ChannelModel.h"
#include "mainwindow/Controls.h"
#include "mainwindow/MainForm.h"

#include "audio/StartOffsets.h"
#include "core/Helpers.h"
#include "core/Report.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"
#include "platform/ui/UiService.h"

#include <QFileInfo>
#include <QListWidget>
#include <QProcess>

// The sound-list menu's entries that leave the rows as they are: the lists' font, the
// external wave editor and the channel's start offset.

namespace {

constexpr int kFileNotFound = 53; // the error number of a program that could not be started
constexpr ListFontKeys kSoundListFont{SettingKey::SoundListFontName, SettingKey::SoundListFontSize,
                                      SettingKey::SoundListFontBold,
                                      SettingKey::SoundListFontItalic};

} // namespace

void MainForm::followSoundListFont()
{
    const auto apply = [this] {
        const QFont font = storedListFont(m_panels[0].lstSoundlist->font(), kSoundListFont);
        for (const ChannelPanel &p : m_panels)
            p.lstSoundlist->setFont(font);
    };
    onListFontChanged(kSoundListFont, this, apply);
    apply();
}

void MainForm::mnuChangeSoundListFont_Click()
{
    const std::optional<QFont> font = ui::service().font(m_panels[0].lstSoundlist->font(), this);
    if (!font)
        return;
    // The store's change actions set the font of every list.
    storeListFont(*font, kSoundListFont);
}

// The editor gets the sound's path as its one argument, made absolute so it never reads as an
// option, and no shell sees it: whatever characters a path from a playlist holds, they reach
// the editor as they are.
void MainForm::mnuSoundListEditWave_Click()
{
    const QString editor = settingsStore().text(SettingKey::DefaultWaveEditor);
    if (editor.isEmpty()) {
        ui::message(tr("No Wave Editor selected in Options/Sound List dialog!"),
                    QStringLiteral("Lumora"), ui::Icon::Critical, ui::Buttons::Ok, this);
        return;
    }
    const int c = MenuChannel;
    CHECK_OR(c >= 0 && c < kChannelCount, return );
    const QString path = GetSoundListColumn(c, channelModel().lstSoundlist[c].ListIndex, 0);
    if (path.isEmpty())
        return;
    if (!FileExists(editor)) {
        ui::message(tr("The path information for the external Wave Editor is invalid!"),
                    tr("File/Path Error"), ui::Icon::Critical, ui::Buttons::Ok, this);
        return;
    }
    if (!QProcess::startDetached(editor, {QFileInfo(path).absoluteFilePath()})) {
        ShowErrorMessage(QStringLiteral("mnuSoundListEditWave"),
                         RunError{kFileNotFound, QStringLiteral("The program could not be "
                                                                "started: ") +
                                                     editor});
    }
}

void MainForm::mnuRemoveStartOffset_Click()
{
    const int c = MenuChannel;
    CHECK_OR(c >= 0 && c < kChannelCount, return );
    if (channelModel().ChannelStartOffset[c] <= 0)
        return;
    setStartOffset(c, 0);
}

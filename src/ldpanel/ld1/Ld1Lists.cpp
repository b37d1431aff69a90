// The LD-1 list screens: sound selection (3), sounds and playlists from disk (4 and 5) and
// preset selection (6), all drawn by one renderer.

#include "ldpanel/ld1/Ld1Panel.h"

#include "ldpanel/ld1/Ld1Text.h"

#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/RemoteFileBrowser.h"
#include "core/Report.h"
#include "core/SettingsStore.h"
#include "core/seams/PresetListsChanged.h"
#include "presets/PlaylistCommands.h"
#include "presets/SceneMemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ld1 {

namespace {

constexpr int kTitleCol = 2;
constexpr int kEntryWidth = 41;
constexpr int kSelectedRow = 5;
// The system's number for a folder that cannot be opened.
constexpr int kPathNotFound = 76;

constexpr const char *kSoundPatterns = "*.wav;*.aif;*.mp1;*.mp2;*.mp3;*.ogg;*.wma";
constexpr const char *kPlaylistPattern = "*.lum";

QString listText(const char *english)
{
    return QCoreApplication::translate("ld1::Panel", english);
}

// The folder a file screen lists: the setting's; while that is empty, the folder the dialogs
// for that kind of file start in (the one last used, else the operator's home). The program's
// own folder holds no show.
QString listedFolder(bool sounds)
{
    const QString folder =
        settingsStore()
            .text(sounds ? SettingKey::DefaultSoundPath : SettingKey::DefaultPlayListDir)
            .trimmed();
    if (!folder.isEmpty())
        return folder;
    return sounds ? dialogFolder({globals().SoundFolder[0]}) : playlistSaveFolder();
}

bool folderReadable(const QString &folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

} // namespace

// One list screen as the renderer takes it.
struct Panel::ListPicture
{
    QString title;             // row 1 from column 2, full draw only
    bool number = false;       // a partial draw rewrites the number after the title's words
    int numberValue = 0;
    QStringList entries;       // the texts, uncut and unconverted
    int selected = -1;
    QString emptyText;         // row 5 from column 1 for an empty list; empty = nothing
    bool emptyReversed = true;
};

void Panel::drawList(const ListPicture &p, bool full)
{
    if (full) {
        m_out.DM500DisplayModeStandard();
        QString title = p.title;
        if (p.number)
            title += QString::number(p.numberValue);
        m_out.DM500WriteText(DM500ConvertText(title), kTitleCol, 1, false, false);
        m_out.DM500DrawLine(2);
    } else {
        if (p.number) {
            // The blank covers the second digit of a number that lost one.
            m_out.DM500WriteText(QByteArray::number(p.numberValue) + ' ',
                                 kTitleCol + int(p.title.size()), 1, false, false);
        }
        m_out.DM500ClearRows(3, kRows);
    }

    const int n = int(p.entries.size());
    if (n == 0) {
        if (!p.emptyText.isEmpty())
            m_out.DM500WriteText(DM500ConvertText(p.emptyText), 1, kSelectedRow, false,
                                 p.emptyReversed);
        return;
    }
    // Slot k stands on row 5 + k; the selection is slot 0, followed by one blank.
    for (int k = -2; k <= 3; ++k) {
        const int index = p.selected + k;
        if (k != 0 && (index < 0 || index >= n))
            continue;
        QString text = index >= 0 && index < n ? p.entries[index] : QString();
        if (k == 0)
            text += QLatin1Char(' ');
        const QByteArray bytes = DM500ConvertText(text.left(kEntryWidth));
        if (k == 0)
            m_out.DM500WriteText(' ' + bytes, 1, kSelectedRow, false, true);
        else
            m_out.DM500WriteText(bytes, kTitleCol, kSelectedRow + k, false, false);
    }
}

// ---- Screen 3.

QString Panel::DM500ShowFileError(int index, int row)
{
    if (index < 0 || index >= kChannelCount)
        return {};
    const SoundList &list = channelModel().lstSoundlist[std::size_t(index)];
    if (row < 0 || row >= list.ListCount())
        return {};
    if (list.rows[row].missing)
        return listText(QT_TRANSLATE_NOOP("ld1::Panel", "*** FILE ERROR ***"));
    return GetSoundListColumn(index, row, 1);
}

void Panel::DM500ShowSoundSelection(int index, bool full)
{
    if (index < 0 || index >= kChannelCount)
        return;
    globals().DM500Screen = 3;
    DM500LastScreen = 3;
    const SoundList &list = channelModel().lstSoundlist[std::size_t(index)];
    ListPicture p;
    p.title = listText(QT_TRANSLATE_NOOP("ld1::Panel", "Sound selection for channel "));
    p.number = true;
    p.numberValue = index + 1;
    for (int row = 0; row < list.ListCount(); ++row)
        p.entries << DM500ShowFileError(index, row);
    p.selected = list.ListIndex;
    p.emptyText = listText(QT_TRANSLATE_NOOP("ld1::Panel", " No sounds existing in list!"));
    p.emptyReversed = false;
    drawList(p, full);
}

// ---- Screens 4 and 5.

bool Panel::drawFileScreen(int screen, bool full)
{
    const bool sounds = screen == 4;
    const QString folder = listedFolder(sounds);
    // A folder that cannot be read leaves the screen as it was: the keys keep acting on what
    // the panel shows.
    if (!folderReadable(folder)) {
        if (sounds) {
            ShowErrorMessage(QStringLiteral("DM500DrawSoundDirectory"),
                             RunError{kPathNotFound,
                                      QStringLiteral("Path not found: %1").arg(folder)});
        }
        return false;
    }
    globals().DM500Screen = screen;
    DM500LastScreen = screen;

    // Each draw puts its own folder and pattern back into the shared browser.
    const QString pattern = QLatin1String(sounds ? kSoundPatterns : kPlaylistPattern);
    RemoteFileBrowser &browser = remoteFileBrowser();
    browser.showFolder(folder, pattern);
    const bool same = m_files.screen == screen && m_files.folder == folder
                      && m_files.pattern == pattern;
    if (full) {
        // The folder read again; the entry selected before stays selected while it is there.
        const QString previous = same && m_files.selected >= 0
                                     ? m_files.names.value(m_files.selected)
                                     : QString();
        browser.lbxRemoteDir_Change(folder);
        m_files = {screen, folder, pattern, browser.files(), -1};
        if (!previous.isEmpty())
            m_files.selected = int(m_files.names.indexOf(previous));
        if (m_files.selected < 0 && !m_files.names.isEmpty())
            m_files.selected = 0;
        browser.setFileIndex(m_files.selected);
    } else if (!same) {
        // A partial draw of a list this screen did not read: the shared list as it stands.
        m_files = {screen, folder, pattern, browser.files(), browser.fileIndex()};
    }

    ListPicture p;
    if (sounds) {
        p.title = listText(QT_TRANSLATE_NOOP("ld1::Panel", "Load sound from disk for channel "));
        p.number = true;
        p.numberValue = globals().CurrentChannel + 1;
        p.emptyText = QLatin1Char(' ')
                      + listText(QT_TRANSLATE_NOOP("ld1::Panel", "No sound files were found!"));
    } else {
        p.title = listText(QT_TRANSLATE_NOOP("ld1::Panel", "Load Playlist from disk"));
        p.emptyText = QLatin1Char(' ')
                      + listText(QT_TRANSLATE_NOOP("ld1::Panel", "No playlist files were found!"));
    }
    p.entries = m_files.names;
    p.selected = m_files.selected;
    if (!sounds && p.selected < 0)
        p.selected = 0;
    drawList(p, full);
    return true;
}

void Panel::DM500DrawSoundDirectory(bool full)
{
    drawFileScreen(4, full);
}

void Panel::DM500DrawPlaylistDirectory(bool full)
{
    drawFileScreen(5, full);
}

QString Panel::DM500ChosenFile() const
{
    const int screen = globals().DM500Screen;
    if ((screen != 4 && screen != 5) || m_files.screen != screen || m_files.selected < 0
        || m_files.selected >= m_files.names.size())
        return {};
    const QString name = m_files.names[m_files.selected];
    // A plain name only: no folder part, not the folder itself or its parent.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QChar(0))
        || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    const QString path = QDir(m_files.folder).filePath(name);
    return QFileInfo(path).isFile() ? path : QString();
}

// ---- Screen 6.

void Panel::DM500ShowPresetSelection(bool full)
{
    globals().DM500Screen = 6;
    DM500LastScreen = 6;
    const PresetList &list = sceneMemory().lbx_SceneMemory;
    ListPicture p;
    p.title = listText(QT_TRANSLATE_NOOP("ld1::Panel", "Select Preset"));
    for (const QString &item : list.items)
        p.entries << item.trimmed();
    p.selected = list.ListIndex;
    drawList(p, full);
}

// ---- Stepping.

void Panel::DM500StepListSelection(bool plus)
{
    const int screen = globals().DM500Screen;
    auto step = [plus](int s, int n) {
        if (plus && s < n - 1)
            return s + 1;
        if (!plus && s > 0)
            return s - 1;
        return s;
    };
    if (screen == 4 || screen == 5) {
        if (m_files.screen == screen) {
            m_files.selected = step(m_files.selected, int(m_files.names.size()));
            RemoteFileBrowser &browser = remoteFileBrowser();
            if (browser.folder() == m_files.folder && browser.files() == m_files.names)
                browser.setFileIndex(m_files.selected);
        }
        drawFileScreen(screen, false);
    } else if (screen == 6) {
        PresetList &list = sceneMemory().lbx_SceneMemory;
        const int s = step(list.ListIndex, list.ListCount());
        if (s != list.ListIndex) {
            list.ListIndex = s;
            presetListsChanged();
        }
        DM500ShowPresetSelection(false);
    }
}

} // namespace ld1

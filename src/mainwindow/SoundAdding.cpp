#include "core/ChannelModel.h"
#include "mainwindow/MainForm.h"

#include "audio/ChannelControls.h"
#include "audio/ChannelSound.h"
#include "core/EnteredText.h"
#include "core/Helpers.h"
#include "core/seams/MediaToolsSeam.h"
#include "core/seams/TriggersSeam.h"
#include "platform/ui/UiService.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

// Sounds enter a channel's list by the add button's dialog or preview browser, by the
// sound-list menu and by files dropped on the add button. Every addition makes one of the new
// rows current, and its sound loads (audio/ChannelSound.h).

namespace {

// Every format the engine plays, in the first filter.
const QString kAudioPatterns =
    QStringLiteral("(*.wav *.aif *.aiff *.mp1 *.mp2 *.mp3 *.ogg *.wma)");

QStringList soundFilters()
{
    return {MainForm::tr("All audio files ") + kAudioPatterns, MainForm::tr("All files (*.*)"),
            MainForm::tr("WAVE files (*.wav)"), MainForm::tr("AIFF files (*.aif)"),
            MainForm::tr("MP1/MP2 files (*.mp1 *.mp2)"), MainForm::tr("MP3 files (*.mp3)"),
            MainForm::tr("OGG VORBIS files (*.ogg)"),
            MainForm::tr("Windows Media Audio files (*.wma)")};
}

// Both dialogs open in the folder sounds were last taken from, else in the default sound
// folder, else in the operator's home.
QString startFolder(const QString &lastFolder)
{
    return dialogFolder({lastFolder, globals().SoundFolder[0]});
}

SoundRow rowFor(const QString &path)
{
    return {path, SoundNameFromPath(path), false};
}

// The paths a playlist file can keep; each other one is refused with a message.
QStringList keepablePaths(const QStringList &paths, QWidget *parent)
{
    QStringList out;
    for (const QString &path : paths) {
        const KeptText kept = textForPlaylist(path, PlaylistTextKind::SoundPath);
        if (kept.refusal.isEmpty())
            out << path;
        else
            ui::message(kept.refusal, QStringLiteral("Lumora"), ui::Icon::Exclamation,
                        ui::Buttons::Ok, parent);
    }
    return out;
}

// A drop is taken only when its first file carries a sound extension.
bool soundExtension(const QString &path)
{
    static const QStringList known = {".WAV", ".MP1", ".MP2", ".MP3", ".AIF", ".OGG", ".WMA"};
    return known.contains(path.right(4).toUpper());
}

} // namespace

void MainForm::SoundLoadDialog(int Channel, int Mode)
{
    const int c = Channel;
    CHECK_OR(c >= 0 && c < kChannelCount, return);
    ui::FileDialog d;
    d.title = tr("Open Soundfile(s)");
    d.folder = startFolder(m_lastSoundFolder);
    d.filters = soundFilters();
    d.filterIndex = std::clamp(SoundDialogFilterIndex - 1, 0, int(d.filters.size()) - 1);
    const std::optional<ui::FileChoice> choice = ui::service().openFile(d, true, this);
    if (!choice || choice->paths.isEmpty())
        return;
    SoundDialogFilterIndex = choice->filterIndex + 1;
    m_lastSoundFolder = QFileInfo(choice->paths.front()).absolutePath();
    const QStringList paths = keepablePaths(choice->paths, this);
    if (paths.isEmpty())
        return;

    SoundList &list = channelModel().lstSoundlist[c];
    if (paths.size() > 1) {
        // Several files go to the end, in the order the dialog gives them.
        for (const QString &path : paths)
            list.rows.push_back(rowFor(path));
        selectSoundRow(c, list.ListCount() - 1);
        return;
    }
    const SoundRow row = rowFor(paths.front());
    int at = 0;
    switch (Mode) {
    case 1:
        at = list.ListCount();
        break;
    case 2:
        at = std::max(list.ListIndex, 0);
        break;
    case 3:
        at = list.ListIndex + 1;
        break;
    default:
        return;
    }
    list.rows.insert(at, row);
    selectSoundRow(c, at);
}

void MainForm::cmdAdd_MouseDown(int Index, int Button, int, float, float)
{
    const int c = Index;
    CHECK_OR(c >= 0 && c < kChannelCount, return);
    channelControls().setSoundListMultiSelect(c, false);
    channelControls().selectChannel(c);
    if (Button != 2) {
        const MidiInputPause midi;
        SoundLoadDialog(c, 1);
        return;
    }
    MenuChannel = c;
    const QStringList chosen =
        seams().mediaTools().previewSoundFiles(startFolder(m_lastSoundFolder));
    if (chosen.isEmpty())
        return;
    m_lastSoundFolder = QFileInfo(chosen.front()).absolutePath();
    const QStringList paths = keepablePaths(chosen, this);
    if (paths.isEmpty())
        return;
    SoundList &list = channelModel().lstSoundlist[c];
    for (const QString &path : paths)
        list.rows.push_back(rowFor(path));
    selectSoundRow(c, list.ListCount() - 1);
}

void MainForm::mnuSoundListAdd_Click()
{
    cmdAdd_MouseDown(MenuChannel, 1);
}

void MainForm::mnuSoundListInsertNewBefore_Click()
{
    SoundLoadDialog(MenuChannel, 2);
}

void MainForm::mnuSoundListInsertNewAfter_Click()
{
    SoundLoadDialog(MenuChannel, 3);
}

// Dropped entries that are not local files are kept as written; the load then
// finds no such file and marks the row.
void MainForm::cmdAdd_OLEDragDrop(int Index, const QList<QUrl> &urls)
{
    const int c = Index;
    if (c < 0 || c >= kChannelCount || urls.isEmpty())
        return;
    QStringList paths;
    for (const QUrl &url : urls)
        paths << (url.isLocalFile() ? url.toLocalFile() : url.toString());
    if (!soundExtension(paths.front()))
        return;
    paths = keepablePaths(paths, this);
    if (paths.isEmpty())
        return;
    SoundList &list = channelModel().lstSoundlist[c];
    {
        // The rows pass through the current row one by one; only the last one loads.
        FlagGuard adding(m_dropAddingSounds);
        for (const QString &path : paths) {
            const int at = list.ListIndex + 1;
            list.rows.insert(at, rowFor(path));
            list.ListIndex = at;
        }
        soundListChanged(c);
    }
    loadSelectedSound(c);
}

bool MainForm::addButtonDragEvent(int c, QEvent *event)
{
    if (event->type() == QEvent::DragEnter) {
        auto *enter = static_cast<QDragEnterEvent *>(event);
        if (enter->mimeData()->hasUrls())
            enter->acceptProposedAction();
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        if (drop->mimeData()->hasUrls()) {
            drop->acceptProposedAction();
            cmdAdd_OLEDragDrop(c, drop->mimeData()->urls());
        }
        return true;
    }
    return false;
}

#include "audio/ChannelSound.h"

#include "audio/ChannelClock.h"
#include "audio/ChannelCommands.h"
#include "audio/ChannelControls.h"
#include "audio/LMAEngine.h"
#include "audio/SoundPreparation.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ShowEvents.h"
#include "core/seams/MainWindowSeam.h"
#include "platform/ui/UiService.h"

#include <QCoreApplication>

// Selecting a row of a sound list is the one road by which a sound file reaches a channel of
// the engine: the channel stops, the file loads, and every view learns of the new sound.

namespace {

// The messages keep the translations they have had in the main window ("MainForm").

// The engine plays local regular files only; anything else (a folder, a device, a URL, a path
// on a share that is not there) is a missing file.
bool playableFile(const QString &path)
{
    return FileExists(path);
}

void missingFileMessage(const QString &path)
{
    const QString crlf = QStringLiteral("\r\n");
    ui::message(QCoreApplication::translate("MainForm", "The specified file: ") + crlf + path +
                    crlf + QCoreApplication::translate("MainForm", "does not exist!"),
                QCoreApplication::translate("MainForm", "Error while loading soundfile"),
                ui::Icon::Critical);
}

// The format a file's name says it holds, as the formats are named to the operator; empty
// when the name says none the engine reads. Any letter case: "SHOT.MP3" is an MP3 too.
QString formatOfName(const QString &path)
{
    static const struct
    {
        const char *extension;
        const char *format;
    } kNamed[] = {{".wav", "WAVE"},       {".aif", "AIFF"},
                  {".aiff", "AIFF"},      {".mp1", "MP1"},
                  {".mp2", "MP2"},        {".mp3", "MP3"},
                  {".ogg", "OGG VORBIS"}, {".wma", "Windows Media Audio"}};
    for (const auto &named : kNamed) {
        if (path.endsWith(QLatin1String(named.extension), Qt::CaseInsensitive))
            return QLatin1String(named.format);
    }
    return {};
}

void engineErrorMessage(const QString &path, bool refusedContent)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text =
        QCoreApplication::translate("MainForm", "Audio engine error while loading:") + crlf + path;
    // The operator can do something about the content: replace a damaged file with a good
    // copy, or convert one in another format. Say which.
    if (refusedContent) {
        const QString format = formatOfName(path);
        text += crlf + crlf +
                (format.isEmpty()
                     ? QCoreApplication::translate(
                           "MainForm", "The file is not in one of the formats Lumora reads: WAVE, "
                                       "AIFF, MP1, MP2, MP3, OGG VORBIS and Windows Media Audio.")
                     : QCoreApplication::translate(
                           "MainForm", "The file is damaged: its name says %1, a format Lumora "
                                       "reads, but what it holds cannot be decoded. Replace it "
                                       "with an intact copy of the sound.")
                           .arg(format));
    }
    ui::message(text, QStringLiteral("Lumora Audio Engine"), ui::Icon::Critical);
}

// A sound that did not load leaves nothing of the one before on show: its row is marked as
// failed, as a missing file is, and the channel shows no sound.
void failedLoad(int c, SoundChange &change)
{
    SoundList &list = channelModel().lstSoundlist[c];
    if (change.row >= 0 && change.row < list.ListCount())
        list.rows[change.row].missing = true;
    change.rowMarkChanged = true;
    channelModel().ChannelSoundLength[c] = 0;
}

void loaded(int c, SoundChange &change)
{
    ProgramState &g = globals();
    LMA__Channel_ApplySettings(c);
    // A sound back on disk is no longer shown as missing: its row goes into a backup again.
    SoundList &list = channelModel().lstSoundlist[c];
    if (change.row >= 0 && change.row < list.ListCount() && list.rows[change.row].missing) {
        list.rows[change.row].missing = false;
        change.rowMarkChanged = true;
    }
    channelControls().selectChannel(c);
    channelModel().ChannelLoaded[c] = true;
    g.CurrentChannel = c;
}

// Tells of the load: the windows and views first, then the remote panels, which show the main
// window's time texts.
void tell(int c, const SoundChange &change)
{
    // Loaded or not, it stands at its start.
    standAt(c, -1);
    emit showEvents().soundChanged(c, change);
    // The panels show the new sound, or that it could not be loaded.
    emit showEvents().channelSoundSet(c);
}

} // namespace

void loadSelectedSound(int c)
{
    CHECK_OR(isChannel(c), return );
    ProgramState &g = globals();
    SoundChange change;
    change.row = channelModel().lstSoundlist[c].ListIndex;
    const QString path = GetSoundListColumn(c, change.row, 0);
    if (path.isEmpty())
        return;
    ChannelAudioRecord &record = lmaEngine().ChannelAudio[c];
    // The sound already loaded stays as it is, unless a preset recall asks for it anew.
    if (!g.RecallSelectingSound && path == record.FileName)
        return;

    channelModel().ChannelLoaded[c] = false;
    // A recall may have the file opening on a worker already. The channel counts as not
    // loaded meanwhile, so a play of it is refused as for any channel without a sound, and
    // whether the file is there is asked once the wait is over.
    waitForChannelSound(c, path);
    if (!playableFile(path)) {
        if (g.DisplayLoadFailed == 1 && !g.PlaylistLoading)
            missingFileMessage(path);
        stopForSoundChange(c);
        LMA__Stream_Free(c);
        record.FileName.clear();
        change.result = SoundChange::Missing;
        failedLoad(c, change);
    } else {
        stopForSoundChange(c);
        const bool ok = LMA__Channel_Load_Sound(c, path);
        const bool refusedContent = !ok && lmaEngine().LoadRefusedContent;
        channelModel().ChannelStartOffset[c] = 0;
        change.startOffsetCleared = true;
        channelModel().ChannelSoundLength[c] = std::int32_t(LMA__Channel_GetLengthInSamples(c));
        lmaEngine().RefusedSound[c] = ok ? QString() : path;
        if (!ok) {
            engineErrorMessage(path, refusedContent);
            change.result = SoundChange::Refused;
            failedLoad(c, change);
        } else {
            loaded(c, change);
        }
    }
    tell(c, change);
}

void soundLostOnDevice(int c)
{
    CHECK_OR(isChannel(c), return );
    channelModel().ChannelLoaded[c] = false;
    SoundChange change;
    change.result = SoundChange::Refused;
    change.row = channelModel().lstSoundlist[c].ListIndex;
    failedLoad(c, change);
    tell(c, change);
}

void selectSoundRow(int c, int row)
{
    CHECK_OR(isChannel(c), return );
    channelModel().lstSoundlist[c].ListIndex = row;
    seams().mainWindow().soundListChanged(c);
    loadSelectedSound(c);
}

void reloadReturnedSound(int c)
{
    CHECK_OR(isChannel(c), return );
    // Its sound is on the way already.
    if (channelModel().ChannelLoaded[c] || channelSoundPreparing(c))
        return;
    const SoundList &list = channelModel().lstSoundlist[c];
    const int row = list.ListIndex;
    if (row < 0 || row >= list.ListCount() || !list.rows[row].missing)
        return;
    const QString &path = list.rows[row].path;
    if (playableFile(path) && path != lmaEngine().RefusedSound[c])
        loadSelectedSound(c);
}

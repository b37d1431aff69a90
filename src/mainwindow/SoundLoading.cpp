#include "audio/ChannelCommands.h"
#include "mainwindow/MainForm.h"

#include "audio/LMAEngine.h"
#include "audio/SoundPreparation.h"
#include "core/Helpers.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"
#include "platform/ui/UiService.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

// Selecting a row of a sound list is the one road by which a sound file reaches a channel of
// the engine: the channel stops, the file loads, and every view learns of the new sound.

namespace {

const QString kTimeZero = QStringLiteral("00:00:00");

// The engine plays local regular files only; anything else (a folder, a device, a URL, a path
// on a share that is not there) is a missing file.
bool playableFile(const QString &path)
{
    return FileExists(path);
}

void missingFileMessage(const QString &path)
{
    const QString crlf = QStringLiteral("\r\n");
    ui::message(MainForm::tr("The specified file: ") + crlf + path + crlf
                    + MainForm::tr("does not exist!"),
                MainForm::tr("Error while loading soundfile"), ui::Icon::Critical);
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
    QString text = MainForm::tr("Audio engine error while loading:") + crlf + path;
    // The operator can do something about the content: replace a damaged file with a good
    // copy, or convert one in another format. Say which.
    if (refusedContent) {
        const QString format = formatOfName(path);
        text += crlf + crlf +
                (format.isEmpty()
                     ? MainForm::tr("The file is not in one of the formats Lumora reads: WAVE, "
                                    "AIFF, MP1, MP2, MP3, OGG VORBIS and Windows Media Audio.")
                     : MainForm::tr("The file is damaged: its name says %1, a format Lumora "
                                    "reads, but what it holds cannot be decoded. Replace it "
                                    "with an intact copy of the sound.")
                           .arg(format));
    }
    ui::message(text, QStringLiteral("Lumora Audio Engine"), ui::Icon::Critical);
}

} // namespace

void MainForm::lstSoundList_Click(int c)
{
    CHECK_OR(c >= 0 && c < kChannelCount, return);
    ProgramState &g = globals();
    if (m_dropAddingSounds)
        return;
    SoundList &list = channelModel().lstSoundlist[c];
    const int row = list.ListIndex;
    const QString path = GetSoundListColumn(c, row, 0);
    if (path.isEmpty())
        return;
    ChannelAudioRecord &record = lmaEngine().ChannelAudio[c];
    // The sound already loaded stays as it is, unless a preset recall asks for it anew.
    if (!g.RecallSelectingSound && path == record.FileName)
        return;

    g.ChannelLoaded[c] = false;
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
        showFailedLoad(c, row);
    } else {
        stopForSoundChange(c);
        const bool ok = LMA__Channel_Load_Sound(c, path);
        const bool refusedContent = !ok && lmaEngine().LoadRefusedContent;
        g.ChannelStartOffset[c] = 0;
        setStartOffsetMarker(c, false);
        g.ChannelSoundLength[c] = std::int32_t(LMA__Channel_GetLengthInSamples(c));
        setTimeTexts(c, kTimeZero, QString());
        setPositionSlider(c, -1);
        m_refusedSound[c] = ok ? QString() : path;
        if (!ok) {
            engineErrorMessage(path, refusedContent);
            showFailedLoad(c, row);
        } else {
            LMA__Channel_ApplySettings(c);
            // A sound back on disk is no longer shown as missing: its row goes into a backup
            // again.
            if (row >= 0 && row < list.ListCount() && list.rows[row].missing) {
                list.rows[row].missing = false;
                soundListChanged(c);
            }
            setTimeTexts(c, kTimeZero, LMA__Channel_GetLengthStringHMS(c));
            emit showEvents().soundButtonNamed(c);
            emit showEvents().soundNameShown(c, GetSoundListColumn(c, row, 1));
            PlayButtonColorOFF(c);
            selectChannel(c + 1);
            g.ChannelLoaded[c] = true;
            g.CurrentChannel = c;
            emit showEvents().overviewRowFilled(c + 1);
            resetLogChannelRow(c);
        }
    }

    soundShown(c, row);
}

void MainForm::reloadReturnedSound(int c)
{
    CHECK_OR(c >= 0 && c < kChannelCount, return);
    // Its sound is on the way already.
    if (globals().ChannelLoaded[c] || channelSoundPreparing(c))
        return;
    const SoundList &list = channelModel().lstSoundlist[c];
    const int row = list.ListIndex;
    if (row < 0 || row >= list.ListCount() || !list.rows[row].missing)
        return;
    const QString &path = list.rows[row].path;
    if (playableFile(path) && path != m_refusedSound[c])
        lstSoundList_Click(c);
}

void MainForm::soundShown(int c, int row)
{
    const ProgramState &g = globals();
    // The script reader's rows show the sound, red when it could not be loaded.
    if (c < 8)
        emit showEvents().scriptSoundNamed(c, GetSoundListColumn(c, row, 1), !g.ChannelLoaded[c]);
    // The panels show the new sound, or that it could not be loaded.
    emit showEvents().channelSoundSet(c);
}

// A sound that did not load leaves nothing of the one before on show: its row is marked as
// failed, as a missing file is, and the channel shows no sound.
void MainForm::showFailedLoad(int c, int row)
{
    SoundList &list = channelModel().lstSoundlist[c];
    if (row >= 0 && row < list.ListCount())
        list.rows[row].missing = true;
    soundListChanged(c);
    globals().ChannelSoundLength[c] = 0;
    setTimeTexts(c, kTimeZero, kTimeZero);
    setPositionSlider(c, -1);
    emit showEvents().soundButtonNamed(c);
    PlayButtonColorOFF(c);
    emit showEvents().overviewRowDisabled(c + 1);
}

void MainForm::lstSoundList_DblClick(int c)
{
    CHECK_OR(c >= 0 && c < kChannelCount, return);
    pressChannel(c, Groups::Stay);
    if (c != globals().CurrentChannel)
        selectChannel(c + 1);
}

void MainForm::lstSoundList_MouseDown(int c, int button)
{
    CHECK_OR(c >= 0 && c < kChannelCount, return);
    MenuChannel = c;
    if (button != 2)
        return;
    auto *menu = findChild<QMenu *>(QStringLiteral("mnuSoundList"));
    menu->findChild<QAction *>(QStringLiteral("mnuSoundListMultiSelect"))
        ->setChecked(soundListMultiSelect(c));
    menu->popup(QCursor::pos());
}

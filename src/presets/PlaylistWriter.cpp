/*
 * Builds the whole playlist as a list of lines in memory, in file order: version line, preset
 * block, sound-list block, overview layout, script-text line and GPI/O lines. It then encodes them
 * with playlistFileBytes and hands the bytes to replaceFileContents in one call.
 * Save_Playlist_To_Disk asks before overwriting and reports any error once. writePlaylist keeps a
 * PleaseWaitScope alive across building and writing and turns a std::exception thrown while
 * building into RunError 5 before any file is touched. appendChannelLines fixes the line order of
 * one channel inside a preset.
 */
#include "presets/PlaylistWriter.h"

#include "presets/PlaylistText.h"
#include "presets/PleaseWait.h"
#include "presets/SceneMemory.h"

#include "core/ChannelModel.h"
#include "core/FileWriting.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Report.h"
#include "core/seams/TriggersSeam.h"
#include "core/seams/ViewsSeam.h"
#include "platform/ui/UiService.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <exception>

namespace {

const QString kProcedure = QStringLiteral("Save_Playlist_To_Disk / Format 17");
// Closes the preset block, the sound-list block and the script-text line's section; the GPI/O
// lines follow the last one.
const QString kEndOfBlock = QStringLiteral("~");

QString number(long long value)
{
    return QString::number(value);
}

// A path that does not exist needs no question; otherwise only a Yes answer counts as agreement,
// so closing the box refuses.
bool overwriteAgreed(const QString &path)
{
    if (!QFileInfo(path).exists())
        return true;
    return ui::message(QCoreApplication::translate("PlaylistWriter", "File exists! Overwrite?"),
                       QCoreApplication::translate("PlaylistWriter", "File Error"),
                       ui::Icon::Question, ui::Buttons::YesNo) == ui::Answer::Yes;
}

// Empty records leave no lines, so the file keeps the used presets in memory order without gaps.
// Each kept preset writes its trimmed name, every channel's lines, then TextPosition and
// PanelTextLine.
void appendPresetBlock(QStringList &lines)
{
    for (const SceneRecord &record : sceneMemory().SceneMemory) {
        if (record.isEmpty())
            continue;
        lines << record.SceneName.trimmed();
        for (const SceneChannel &channel : record.Channel)
            appendChannelLines(lines, channel);
        lines << number(record.TextPosition) << number(record.PanelTextLine);
    }
    lines << kEndOfBlock;
}

// A channel whose list has no rows writes no "Channel" line at all. Channels are numbered from 0
// as c stands, and only column 0 of each row is written.
void appendSoundListBlock(QStringList &lines)
{
    for (int c = 0; c < kChannelCount; ++c) {
        const int rows = channelModel().lstSoundlist[c].ListCount();
        if (rows == 0)
            continue;
        lines << QStringLiteral("Channel ") + number(c);
        for (int row = 0; row < rows; ++row)
            lines << GetSoundListColumn(c, row, 0);
    }
    lines << kEndOfBlock;
}

// Path and name are joined as they stand, with nothing inserted between them; no linked text
// writes "-".
QString scriptTextLine()
{
    const ProgramState &g = globals();
    return g.TextFileName.isEmpty() ? QStringLiteral("-") : g.TextFilePath + g.TextFileName;
}

// Every block in file order, each read as it is at the moment it is written: the waits between
// them let events run, which may change what the later blocks hold.
void appendBlocks(QStringList &lines, PleaseWaitScope &wait)
{
    lines << QStringLiteral("Fileformat 17");
    // Progress goes to a third before the presets, two thirds before the sound lists and full
    // before the script text; with a maximum of 300 the bar shows 100, 200 and 300.
    wait.setProgress(1, 3);
    WaitWithEvents(250);
    appendPresetBlock(lines);
    wait.setProgress(2, 3);
    WaitWithEvents(250);
    appendSoundListBlock(lines);
    // The views seam appends the overview layout lines here, between the sound lists' "~" and the
    // script-text line.
    seams().views().Save_Overview_Layout_Fileformat3(lines);
    wait.setProgress(1, 1);
    WaitWithEvents(250);
    lines << scriptTextLine() << kEndOfBlock;
    seams().triggers().GPIOWriteConfiguration(lines);
}

Result<> writePlaylist(const QString &path)
{
    PleaseWaitScope wait(
        QCoreApplication::translate("PlaylistWriter", "Saving Playlist - please wait..."));
    // The previous file is replaced only by the complete new one; until then it stays whole.
    QStringList lines;
    // Only exceptions derived from std::exception are caught. The half-built lines are dropped and
    // the file on disk is left alone.
    try {
        appendBlocks(lines, wait);
    } catch (const std::exception &e) {
        return RunError{5, QString::fromUtf8(e.what())};
    }
    // Encoding and writing happen only after every block is built; a failed write is returned
    // unchanged for the caller to report.
    if (Result<> written = replaceFileContents(path, playlistFileBytes(lines)); !written)
        return written;
    // The please-wait window stays up for this pause, because the scope ends only at return.
    WaitWithEvents(800);
    return {};
}

} // namespace

// Truth values go through truthLine as "-1" or "0", single-precision values through singleLine,
// and text fields are trimmed. Each FXChain entry takes one line, so the count of lines depends on
// the chain's size.
void appendChannelLines(QStringList &lines, const SceneChannel &ch)
{
    lines << ch.ChannelInfo.trimmed() << number(ch.ChannelInfoColor) << ch.PlayGroup.stored()
          << ch.StopGroup.stored() << number(ch.RestartMode) << number(ch.LoopMode)
          << number(ch.PauseMode) << number(ch.HoldMode) << number(ch.JumpMode)
          << number(ch.Autostart) << number(ch.MidiInNote) << number(ch.MidiInChannel)
          << truthLine(ch.MidiInEnabled) << number(ch.MidiOutNote) << number(ch.MidiOutChannel)
          << truthLine(ch.MidiOutEnabled) << ch.DeviceName.trimmed() << number(ch.DeviceNumber)
          << number(ch.SoundListIndex) << number(ch.StartOffset) << number(ch.SoundLength)
          << number(ch.Rollback) << number(ch.MTCStartCue) << number(ch.MTCStopCue)
          << number(ch.Volume) << number(ch.Pan) << number(ch.VariSpeed) << truthLine(ch.EQActive);
    for (float v : {ch.EQCenter1, ch.EQBandwidth1, ch.EQGain1, ch.EQCenter2, ch.EQBandwidth2,
                    ch.EQGain2, ch.EQCenter3, ch.EQBandwidth3, ch.EQGain3})
        lines << singleLine(v);
    lines << truthLine(ch.ReverbActive);
    for (float v : {ch.ReverbInGain, ch.ReverbTime, ch.ReverbMix, ch.ReverbHighFreqRTRatio})
        lines << singleLine(v);
    lines << truthLine(ch.DelayActive);
    for (float v : {ch.DelayWetDryMix, ch.DelayFeedback, ch.DelayLeftDelay, ch.DelayRightDelay})
        lines << singleLine(v);
    lines << number(ch.DelayPanDelay) << truthLine(ch.ChorusActive);
    for (float v : {ch.ChorusWetDryMix, ch.ChorusDepth, ch.ChorusFeedback, ch.ChorusFrequency})
        lines << singleLine(v);
    lines << number(ch.ChorusWaveform) << singleLine(ch.ChorusDelay) << number(ch.ChorusPhase)
          << truthLine(ch.FlangerActive);
    for (float v : {ch.FlangerWetDryMix, ch.FlangerDepth, ch.FlangerFeedback, ch.FlangerFrequency})
        lines << singleLine(v);
    lines << number(ch.FlangerWaveform) << singleLine(ch.FlangerDelay) << number(ch.FlangerPhase);
    for (const auto &slot : ch.FXChain)
        lines << slot.trimmed();
    lines << number(ch.SpeakerFlags) << number(ch.FadeInTime) << truthLine(ch.FadeInActive)
          << number(ch.FadeInCurve) << number(ch.FadeOutTime) << truthLine(ch.FadeOutActive)
          << number(ch.FadeOutCurve);
}

Result<> Save_Playlist_To_Disk(const QString &Path, bool Overwrite)
{
    // Overwrite true skips the question; a refusal returns cancelled with no message and no debug
    // line.
    if (!Overwrite && !overwriteAgreed(Path))
        return Result<>::cancelled();
    AddDebugMessage(QStringLiteral("Saving playlist as: ") + Path);
    // The report comes after the pointer and the please-wait window are back to normal.
    Result<> written = writePlaylist(Path);
    if (!written)
        ShowErrorMessage(kProcedure, written.error());
    return written;
}

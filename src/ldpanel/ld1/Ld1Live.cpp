/*
 * Keeps the live parts of the LD-1 screens current: each channel's time, progress bar and play
 * state on the main screen, and the preview screen's elapsed time. The public entry points open a
 * LiveScope on m_live around their writes, and the play timer tick rewrites time and bar for each
 * playing channel. `DM500LastBarLength` caches the last bar drawn per channel, indexed from 1, so
 * a row is rewritten only when its bar length changes; resetting it to 0 forces the next draw. The
 * countdown and progress-bar settings are read afresh on each use.
 */
#include "ldpanel/ld1/Ld1Panel.h"

#include "ldpanel/ld1/Ld1Layout.h"
#include "ldpanel/ld1/Ld1Text.h"

#include "audio/EngineMath.h"
#include "audio/LMAEngine.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "keypads/XKeysActions.h"

#include <QCoreApplication>

namespace ld1 {

namespace {

bool countdown()
{
    return settingsStore().flag(SettingKey::DM500Countdown);
}

bool bars()
{
    return settingsStore().flag(SettingKey::DM500Progressbar);
}


} // namespace

void Panel::DM500ChannelChanged(int index)
{
    LiveScope live(m_live);
    channelChanged(index);
}

void Panel::channelChanged(int c)
{
    // A channel without a sound has nothing to show, and is no fault: it is asked nothing (a
    // length asked of it is reported as an error), and neither is any while the panel is off.
    if (c < 0 || c >= kChannels || !enabled() || !LMA__Channel_HasStream(c) ||
        LMA__Channel_GetLength(c) == -1)
        return;
    // The writers take channels numbered from 1, while the engine calls use c from 0.
    const int channel = c + 1;
    const std::int32_t offset = channelModel().ChannelStartOffset[std::size_t(c)];
    // Without a start offset the rest state is the full length, with the bar cleared rather than
    // redrawn.
    if (offset < 1) {
        DM500WriteChannelTime(LMA__Channel_GetLengthStringHMS(c), channel);
        DM500UpdatePlayState(channel, true);
        DM500ResetChannelBar(channel);
        return;
    }
    // At rest a channel with a start offset counts down from the offset.
    const QString text =
        countdown() ? PositionToTimeString(LMA__Channel_GetLengthInSamples(c) - offset,
                                           lmaEngine().ChannelAudio[std::size_t(c)].OrigFrequency)
                    : LMA__Channel_GetLengthStringHMS(c);
    DM500WriteChannelTime(text, channel);
    DM500UpdatePlayState(channel, true);
    if (bars()) {
        // Zeroing the cache makes the update below redraw even if the bar length matches the one
        // last drawn.
        DM500LastBarLength[std::size_t(channel)] = 0;
        DM500UpdateChannelBar(channel);
    }
}

void Panel::DM500UpdateChannelBar(int channel)
{
    if (!onMainScreen() || channel < 1 || channel > kChannels || !visible(channel))
        return;
    const int c = channel - 1;
    const int position = LMA__Channel_GetPositionInSec(c);
    const int length = LMA__Channel_GetLengthInSec(c);
    // Under a second played, or no length: nothing to draw, the row keeps its bar.
    if (position <= 0 || length <= 0)
        return;
    // Length over position: 200 s long and 50 s played gives a ratio of 4.
    const float ratio = float(length) / float(position);
    // The bar spans the name width in proportion: with width 33 and ratio 4, 33/4 = 8.25 gives a
    // bar of 8.
    const int bar = int(roundHalfEven(double(layoutInfo(layout()).nameWidth) / double(ratio)));
    if (bar == DM500LastBarLength[std::size_t(channel)])
        return;
    const SoundList &list = channelModel().lstSoundlist[std::size_t(c)];
    // The row is rewritten with the name of the channel's current list entry, shaded to the new
    // bar length.
    DM500WriteRow(GetSoundListColumn(c, list.ListIndex, 1), channel, bar);
    DM500LastBarLength[std::size_t(channel)] = bar;
}

void Panel::DM500ResetChannelBar(int channel)
{
    if (channel < 1 || channel > kChannels)
        return;
    // The cache is cleared before the screen and visibility checks, so a channel hidden now still
    // gets a fresh bar when it next shows.
    DM500LastBarLength[std::size_t(channel)] = 0;
    if (!onMainScreen() || !visible(channel))
        return;
    const int c = channel - 1;
    if (channelModel().ChannelLoaded[std::size_t(c)]) {
        const SoundList &list = channelModel().lstSoundlist[std::size_t(c)];
        DM500WriteRow(GetSoundListColumn(c, list.ListIndex, 1), channel, 0);
    } else {
        // A channel with no loaded sound shows "?" in place of a name.
        writeRow(QStringLiteral("?"), channel, 0, true, false);
    }
}

void Panel::writeChannelTimeAndBar(int index)
{
    const ChannelTimes t =
        channelTimes(LMA__Channel_GetPositionInSec(index), LMA__Channel_GetLengthInSec(index));
    // The countdown setting picks remaining over elapsed time from the same position and length.
    DM500WriteChannelTime(countdown() ? t.remaining : t.elapsed, index + 1);
    if (bars())
        DM500UpdateChannelBar(index + 1);
}

void Panel::DM500ShowChannelTime(int index)
{
    if (index < 0 || index >= kChannels)
        return;
    writeChannelTimeAndBar(index);
    // The main window and the overview as after any wind.
    xkeys::XKeysShowChannelTime(index);
}

void Panel::DM500PlayTimerTick()
{
    if (!enabled())
        return;
    LiveScope live(m_live);
    // Only playing channels are rewritten; stopped ones keep what channelChanged last wrote.
    for (int c = 0; c < kChannels; ++c) {
        if (LMA__Channel_IsPlaying(c))
            writeChannelTimeAndBar(c);
    }
    // The preview time goes out only while the preview screen (10) is up and the preview channel
    // plays.
    if (globals().DM500Screen == 10 && LMA__Channel_IsPlaying(kPreviewChannel))
        writePreviewTime();
}

void Panel::DM500FlashPlayState(int channel, bool highlight)
{
    LiveScope live(m_live);
    DM500UpdatePlayState(channel, highlight);
}

void Panel::writePreviewTime()
{
    const QString elapsed = SecondsToTimeString(LMA__Channel_GetPositionInSec(kPreviewChannel));
    // Goes through the live field slot for PreviewTime, so a newer elapsed value replaces one
    // still waiting.
    m_out.writeField(liveKey(LiveField::PreviewTime, 0),
                     {m_out.textCommand(elapsed.toLatin1(), 17, 1, false, false)}, m_live);
}

void Panel::DM500ShowSoundPreview()
{
    // Screen 10 is what lets the play timer tick keep the elapsed time current.
    globals().DM500Screen = 10;
    DM500LastScreen = 10;
    // The file's own name (the preview may come from the disk browser), in the panel's letters.
    const QByteArray file =
        DM500ConvertText(FileNameFromPath(DM500PreviewFile).leftJustified(29, u' ', true));
    const ChannelAudioRecord &audio = lmaEngine().ChannelAudio[kPreviewChannel];
    m_out.DM500DisplayModeStandard();
    m_out.DM500DrawLine(2);
    m_out.DM500WriteText(said(QT_TRANSLATE_NOOP("ld1::Panel", "Sound Preview")), 2, 1, false, false);
    const QByteArray volume =
        ConvertVolToString(settingsStore().number(SettingKey::PreviewVolume)).toLatin1();
    const std::pair<QByteArray, QByteArray> rows[] = {
        {said(QT_TRANSLATE_NOOP("ld1::Panel", "Soundname  : ")), file},
        {said(QT_TRANSLATE_NOOP("ld1::Panel", "Duration   : ")),
         LMA__Channel_GetLengthStringHMS(kPreviewChannel).trimmed().toLatin1()},
        {said(QT_TRANSLATE_NOOP("ld1::Panel", "Samplerate : ")), QByteArray::number(audio.OrigFrequency)},
        {said(QT_TRANSLATE_NOOP("ld1::Panel", "Bits       : ")), QByteArray::number(audio.OrigRes)},
        {said(QT_TRANSLATE_NOOP("ld1::Panel", "Channels   : ")), QByteArray::number(audio.Chans)},
        {said(QT_TRANSLATE_NOOP("ld1::Panel", "Volume     : ")), volume},
    };
    // The six label and value rows fill rows 3 to 8, under the title and the line on row 2.
    int row = 3;
    for (const auto &[label, value] : rows)
        m_out.DM500WriteText(label + value, 1, row++, false, false);
}

} // namespace ld1

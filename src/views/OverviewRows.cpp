// Whole rows of the overview: filled from the channel's state when it gets a sound, blanked
// when it loses it.

#include "views/Views.h"

#include "views/OVForm.h"
#include "views/OverviewModel.h"

#include "audio/LMAEngine.h"
#include "audio/StartOffsets.h"
#include "core/ChannelIndex.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ShowEvents.h"
#include "core/SettingsStore.h"
#include "core/seams/MainWindowSeam.h"
#include "core/seams/TriggersSeam.h"

namespace {

// A disabled trigger shows "n.a."; otherwise the note name with the MIDI channel in brackets, so
// MIDI channel 2 ends in " (2)".
QString midiNoteText(bool enabled, long note, long midiChannel)
{
    if (!enabled)
        return QStringLiteral("n.a.");
    return seams().triggers().MidiNoteName(int(note)) + QStringLiteral(" (") +
           QString::number(midiChannel) + QStringLiteral(")");
}

// The direction the settings give a line: lines 1-8 port 1, 9-16 port 2, 17-20 and 21-24 the
// two halves of port 3.
QString lineDirection(int line)
{
    const SettingKey key = line <= 8    ? SettingKey::Port1Direction
                           : line <= 16 ? SettingKey::Port2Direction
                           : line <= 20 ? SettingKey::Port3LDirection
                                        : SettingKey::Port3HDirection;
    return settingsStore().text(key);
}

} // namespace

QString overviewGpioLines(int channel, bool inputs)
{
    const QLatin1String wanted = inputs ? QLatin1String("IN") : QLatin1String("OUT");
    const auto &function = globals().triggers.LineFunctionNo;
    QString text;
    // Lines are counted from 1, and LineFunctionNo is indexed by that line number.
    for (int line = 1; line <= kGpioLines; ++line) {
        if (function[line] == channel + 1 && lineDirection(line) == wanted)
            text += QLatin1Char(' ') + QString::number(line);
    }
    return text;
}

// Fills every cell of a loaded channel's row from its current state; a row number that is not a
// channel, or a channel with no sound, leaves the row as it is. Each write goes through setText,
// so cells whose text stays the same emit nothing.
void Views::OverviewFillRow(int row)
{
    const auto channel = ChannelIndex::fromNumber(row);
    CHECK_OR(channel, return);
    const int c = *channel;
    const ChannelModel &channels = channelModel();
    if (!channels.ChannelLoaded[c])
        return;
    const ChannelAudioRecord &a = lmaEngine().ChannelAudio[c];
    OverviewModel &m = *m_model;
    auto set = [&](int column, const QString &text) { m.setText(c, column, text); };

    const SoundList &list = channelModel().lstSoundlist[c];
    set(OverviewColSound, GetSoundListColumn(c, list.ListIndex, 1));
    set(OverviewColDuration, LMA__Channel_GetLengthStringHMS(c));
    set(OverviewColPosition,
        PositionToTimeString(LMA__Channel_GetPositionInSamples(c), a.OrigFrequency));
    set(OverviewColOutput, a.DeviceName);
    set(OverviewColVolume, ConvertVolToString(a.Volume));
    set(OverviewColPan, ConvertPanToString(a.Pan));
    set(OverviewColVariSpeed, QString::number(a.VariSpeed) + QLatin1Char('%'));
    set(OverviewColStartOffset,
        PositionToTimeString(channels.ChannelStartOffset[c], a.OrigFrequency));
    set(OverviewColEndOffset, QStringLiteral("-"));
    // The bar in the Sound column shows how far into the sound the start offset lies.
    m.setFlood(c, OverviewColSound,
               OffsetPercent(LMA__Channel_GetLengthInSamples(c), channels.ChannelStartOffset[c]));
    // Trigger cells come from overviewTriggerCells, so a full fill and a later single update give
    // the same texts.
    for (const ChannelTrigger what :
         {ChannelTrigger::MidiIn, ChannelTrigger::MidiOut, ChannelTrigger::MTCStart,
          ChannelTrigger::MTCStop, ChannelTrigger::GpioLines}) {
        for (const auto &[column, text] : overviewTriggerCells(c, what))
            set(column, text);
    }
    // The caption is read back from the model, so it must follow the loop that writes the MTC
    // start cell.
    seams().mainWindow().setMTCStartCaption(c, QStringLiteral("Cue: ") +
                                                   m.text(c, OverviewColMTCStart));
    // Each button is set released and given its glyph, which the delegate then draws as a symbol.
    for (int column = OverviewColPlayButton; column <= OverviewColForwardButton; ++column) {
        m_overview->setButtonPicture(c, column, false);
        set(column, overview::buttonGlyph(column));
    }
    for (const ChannelSetting what :
         {ChannelSetting::Modes, ChannelSetting::Groups, ChannelSetting::Info}) {
        for (const auto &[column, text] : overviewSettingCells(c, what))
            set(column, text);
    }
}

// Gives (column, text) pairs instead of writing them; a non-channel and the settings without
// overview cells give an empty list.
QList<QPair<int, QString>> overviewSettingCells(int c, ChannelSetting what)
{
    if (!isChannel(c))
        return {};
    switch (what) {
    case ChannelSetting::Modes: {
        const PlayModes &modes = channelModel().modes[c];
        const std::pair<int, bool> marks[] = {
            {OverviewColRestart, modes.restart},    {OverviewColLoop, modes.loop},
            {OverviewColPause, modes.pause},        {OverviewColHold, modes.hold},
            {OverviewColJump, modes.jump},          {OverviewColRLBF, modes.rollback},
            {OverviewColAutostart, modes.autostart}};
        QList<QPair<int, QString>> cells;
        // An enabled mode shows "x" and a disabled one an empty cell, so switching a mode off
        // clears its mark.
        for (const auto &[column, on] : marks)
            cells.append({column, on ? QStringLiteral("x") : QString()});
        return cells;
    }
    case ChannelSetting::Groups:
        return {{OverviewColPlayGroup, groupText(channelModel().ChannelPlayGroup[c])},
                {OverviewColStopGroup, groupText(channelModel().ChannelStopGroup[c])}};
    case ChannelSetting::Info:
        return {{OverviewColInfo, channelInfoCaption(channelModel().info[c].text)}};
    case ChannelSetting::VariSpeed:
    case ChannelSetting::Output:
    case ChannelSetting::Surround:
    case ChannelSetting::MultiSelect:
        break;
    }
    return {};
}

QList<QPair<int, QString>> overviewTriggerCells(int c, ChannelTrigger what)
{
    if (!isChannel(c))
        return {};
    const TriggerTables &t = globals().triggers;
    switch (what) {
    case ChannelTrigger::MidiIn:
    case ChannelTrigger::MidiOut: {
        // A row without a sound keeps its MIDI cells empty.
        if (!channelModel().ChannelLoaded[c])
            return {};
        const bool in = what == ChannelTrigger::MidiIn;
        return {{in ? OverviewColMIDIInNote : OverviewColMIDIOutNote,
                 in ? midiNoteText(t.MidiInEnabled[c], t.MidiInNote[c], t.MidiInChannel[c])
                    : midiNoteText(t.MidiOutEnabled[c], t.MidiOutNote[c], t.MidiOutChannel[c])}};
    }
    case ChannelTrigger::MTCStart:
        return {{OverviewColMTCStart,
                 seams().triggers().FramesToMTCStartString(t.MTCStartCue[c], c)}};
    case ChannelTrigger::MTCStop:
        return {{OverviewColMTCStop, seams().triggers().FramesToMTCStopString(t.MTCStopCue[c], c)}};
    case ChannelTrigger::GpioLines:
        return {{OverviewColGPILine, overviewGpioLines(c, true)},
                {OverviewColGPOLine, overviewGpioLines(c, false)}};
    }
    return {};
}

// Empties every text, removes the button pictures and the bar; fonts and colours stay. It also
// runs for a row with no sound.
void Views::OverviewDisableRow(int row)
{
    const auto channel = ChannelIndex::fromNumber(row);
    CHECK_OR(channel, return);
    const int c = *channel;
    for (int column = 0; column < kOverviewColumns; ++column)
        m_model->setText(c, column, QString());
    // With no picture the delegate paints the cell's plain background again.
    for (int column = OverviewColPlayButton; column <= OverviewColForwardButton; ++column)
        m_model->setPicture(c, column, OverviewModel::Picture::None);
    m_model->setFlood(c, OverviewColSound, 0);
}

// Refreshes only the position, duration, start offset and bar, for a channel whose offset or
// position has moved.
void Views::showStartOffsetInOverview(int c)
{
    CHECK_OR(c >= 0 && c < kChannelCount, return );
    // A channel without a sound has no times to show (and a length asked of it is an error).
    if (!LMA__Channel_HasStream(c) || LMA__Channel_GetLength(c) == -1)
        return;
    const int rate = lmaEngine().ChannelAudio[c].OrigFrequency;
    const std::int64_t length = LMA__Channel_GetLengthInSamples(c);
    const std::int32_t offset = channelModel().ChannelStartOffset[c];
    // With the countdown on, the duration is the time left from the offset.
    const std::int64_t shownLength =
        length - (settingsStore().flag(SettingKey::CountDown) ? offset : 0);
    OverviewModel &m = *m_model;
    m.setText(c, OverviewColPosition,
              PositionToTimeString(LMA__Channel_GetPositionInSamples(c), rate));
    // With the countdown on, 480000 samples at 48000 Hz and an offset of 96000 give 384000
    // samples, eight seconds, as the duration.
    m.setText(c, OverviewColDuration, PositionToTimeString(shownLength, rate));
    m.setText(c, OverviewColStartOffset, PositionToTimeString(offset, rate));
    // The bar uses the full length even when the countdown shortens the shown duration.
    m.setFlood(c, OverviewColSound, OffsetPercent(length, offset));
}

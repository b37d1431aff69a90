#include "audio/Offsets.h"

#include "audio/EngineMath.h"
#include "audio/LMAEngine.h"
#include "audio/Playback.h"

#include "core/ProgramState.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

// The auto cue plays the window's channel until its level first reaches the cue level and makes
// that point the start offset. It stays armed until it hits: across stops, the ends of sounds
// and channel changes, since the next play of the window's channel may still reach the level.
// The same tick runs the window's running time.

void Offsets::btnCue_MouseDown(int button)
{
    const int c = channel();
    m_syncTimer->setInterval(1);
    if (button == 1) {
        offsetsWindow().CueArmed = true;
        Reset_StartOffset(c);
        PlayButtonDown(c);
    } else if (button == 2) {
        // The search goes on from where the channel stands.
        offsetsWindow().CueArmed = true;
        PlayButtonDown(c);
    }
    m_syncTimer->setInterval(10);
}

void Offsets::updCueLevel_Change()
{
    m_txtCueLevel->setText(QString::number(m_updCueLevel->value()) + QStringLiteral("dB"));
}

void Offsets::SyncTimer_Timer()
{
    if (globals().PositionSliderDragging)
        return;
    const int c = channel();
    UpdatePlaybackTime(c);
    if (!offsetsWindow().CueArmed || !LMA__Channel_IsPlaying(c))
        return;
    // The mean of the two peaks, to the nearest whole level, halves to even.
    const auto level = std::uint32_t(LMA__Channel_GetLevel(c));
    const double mean = (double(level & 0xFFFF) + double(level >> 16)) / 2;
    const int decibels = LMA__LevelToDecibel(std::int32_t(roundHalfEven(mean)));
    if (decibels < m_updCueLevel->value())
        return;
    Capture_StartOffset(c);
    SoundStop(c);
    offsetsWindow().CueArmed = false;
}

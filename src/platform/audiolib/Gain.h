#pragma once

#include <atomic>
#include <cmath>

// Volume and pan laws, shared by the mixer and the tests. Volume 0..100: 0 is silence and 100
// unity; on the logarithmic curve each step is 1 dB (10^((v-100)/20)), on the linear one v/100.
// Pan -100..100 is a balance: the far side is turned down along the same curve, so the centre
// plays both sides at full level and either end silences the other side.
namespace audiolib::gain {

inline std::atomic<bool> &logVolumeFlag()
{
    static std::atomic<bool> flag{true};
    return flag;
}
inline std::atomic<bool> &logPanFlag()
{
    static std::atomic<bool> flag{true};
    return flag;
}
inline bool logVolume()
{
    return logVolumeFlag().load(std::memory_order_relaxed);
}
inline bool logPan()
{
    return logPanFlag().load(std::memory_order_relaxed);
}

inline double volume(double v, bool logarithmic)
{
    if (v <= 0)
        return 0;
    if (v >= 100)
        return 1;
    return logarithmic ? std::pow(10.0, (v - 100.0) / 20.0) : v / 100.0;
}

inline double panLeft(double pan, bool logarithmic)
{
    return pan > 0 ? volume(100.0 - pan, logarithmic) : 1.0;
}

inline double panRight(double pan, bool logarithmic)
{
    return pan < 0 ? volume(100.0 + pan, logarithmic) : 1.0;
}

} // namespace audiolib::gain

#pragma once

// The one rate conversion of both decoders: interleaved frames at the sound's rate to float
// frames at the device's.

#include "platform/audiolib/AudioLib.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace audiolib {

// False when the converter cannot be made; `*swr` is freed by the caller either way.
inline bool openRateConversion(SwrContext **swr, int channels, AVSampleFormat inFormat,
                               int inRate, int outRate)
{
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, channels);
    return swr_alloc_set_opts2(swr, &layout, AV_SAMPLE_FMT_FLT, outRate, &layout, inFormat,
                               inRate, 0, nullptr) >= 0
           && swr_init(*swr) >= 0;
}

// After a seek: what the converter holds belongs to the old position.
inline Status restartRateConversion(SwrContext *swr)
{
    if (swr) {
        swr_close(swr);
        if (swr_init(swr) < 0)
            return {ErrorCode::Format, "cannot restart the rate conversion"};
    }
    return {};
}

} // namespace audiolib

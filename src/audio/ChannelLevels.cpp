/*
 * Sets a channel stream's volume, pan and frequency from its ChannelAudioRecord, runs volume
 * slides for fades and keeps the one-shot marks that post each fade step's message. Each setter
 * goes through attributeCall, which does nothing without a stream and reports only a library
 * refusal. A fade direction's mark is set by LMA__Channel_SetSyncFadeIn or SetSyncFadeOut, which
 * first drop the other direction's mark; LMA__Channel_StopFade drops both. The step counters
 * advance once per call of the step-volume functions, and LMA__Channel_ApplySettings pushes the
 * whole record, effects in FXChain order, onto the stream.
 */
#include "audio/EngineInternal.h"
#include "audio/EngineMath.h"

#include "platform/audiolib/AudioLib.h"

namespace {

using audiolib::Status;

ChannelAudioRecord &record(int c)
{
    return lmaEngine().ChannelAudio[c];
}

// One attribute call on the channel's stream: false without a stream (and then silently),
// reported when the library refuses.
template <typename Call>
bool attributeCall(int c, const char *procedure, const char *errText, Call &&call)
{
    const StreamHandle stream = streamOf(c);
    if (stream == 0 || !audioLib())
        return false;
    if (call(*audioLib(), stream).ok())
        return true;
    engineFailure(procedure, c, QLatin1String(errText));
    return false;
}

// Takes a pending fade-step mark off the stream.
void dropMark(int c, MarkHandle &mark)
{
    if (mark != 0 && audioLib())
        audioLib()->removeMark(streamOf(c), mark);
    // The handle is cleared even without a library, so a later drop does not try to remove a stale
    // mark.
    mark = 0;
}

// Sets a one-shot mark that posts `message` when the stream's next slide ends. The pending mark
// of the other direction goes first: the fade being overtaken must send nothing more, not even a
// step already queued.
void setFadeMark(int c, MarkHandle &other, MarkHandle &mark, int message, const char *procedure,
                 const char *errText)
{
    dropMark(c, other);
    const auto set =
        audioLib()
            ? audioLib()->setMark(streamOf(c), audiolib::MarkType::SlideDone, message, c, true)
            : audiolib::Result<audiolib::MarkHandle>(audiolib::ErrorCode::Handle);
    // Without a library the error Result gives 0, the same as a refused mark, so both are reported
    // alike.
    mark = set.valueOr(0);
    if (mark == 0)
        engineFailure(procedure, c, QLatin1String(errText));
}

} // namespace

bool LMA__Channel_SetVolume(int c)
{
    return attributeCall(c, "LMA__Channel_SetVolume", "Error while setting Volume",
                         [c](audiolib::AudioLib &lib, StreamHandle s) {
                             // The record is read when the call runs, so the volume just stored in
                             // the record is the one sent.
                             return lib.setVolume(s, float(record(c).Volume));
                         });
}

bool LMA__Channel_SlideVolume(int c, int Volume, int Time)
{
    return attributeCall(c, "LMA__Channel_SlideVolume", "Error while setting SlideVolume",
                         [&](audiolib::AudioLib &lib, StreamHandle s) {
                             return lib.slideVolume(s, float(Volume), Time);
                         });
}

bool LMA__Channel_SetPan(int c)
{
    return attributeCall(c, "LMA__Channel_SetPan", "Error while setting Pan",
                         [c](audiolib::AudioLib &lib, StreamHandle s) {
                             return lib.setPan(s, float(record(c).Pan));
                         });
}

bool LMA__Channel_SetFrequency(int c)
{
    return attributeCall(c, "LMA__Channel_SetFrequency", "Error while setting Frequency",
                         [c](audiolib::AudioLib &lib, StreamHandle s) {
                             return lib.setFrequency(s, float(record(c).Frequency));
                         });
}

int LMA__Channel_GetFrequency(int c)
{
    if (audioLib()) {
        const auto attributes = audioLib()->attributes(streamOf(c));
        if (attributes.ok())
            return int(roundHalfEven(attributes.value().frequency));
    }
    engineFailure("LMA__Channel_GetFrequency", c,
                  QStringLiteral("Error while retrieving Frequency setting"));
    // -1 marks a failed read; a successful read is rounded to a whole number.
    return -1;
}

bool LMA__Channel_IsSliding(int c)
{
    // The comparison is for equality with kVolume, so another kind of slide reads as not sliding.
    return audioLib() && audioLib()->isSliding(streamOf(c)) == audiolib::Slide::kVolume;
}

void LMA__Channel_StopFade(int c)
{
    CHECK_OR(isAudioChannel(c), return );
    LMAEngine &e = lmaEngine();
    // A fade whose slide has ended while its step message is still on its way runs as well:
    // a stop made in between must not be undone by that message.
    const auto stepOnItsWay = [&](MarkHandle mark) {
        return audioLib() && audioLib()->markFired(streamOf(c), mark);
    };
    // StopFade returns early only when no volume slide runs and neither fade mark has fired.
    if (!LMA__Channel_IsSliding(c) && !stepOnItsWay(e.FadeInSync[c]) &&
        !stepOnItsWay(e.FadeOutSync[c]))
        return;
    // A new slide to the record's own Volume, over a time of 10, is started before both marks go,
    // so no step message follows it.
    LMA__Channel_SlideVolume(c, record(c).Volume, 10);
    dropMark(c, e.FadeInSync[c]);
    dropMark(c, e.FadeOutSync[c]);
}

void LMA__Channel_SetSyncFadeIn(int c)
{
    CHECK_OR(isAudioChannel(c), return );
    LMAEngine &e = lmaEngine();
    setFadeMark(c, e.FadeOutSync[c], e.FadeInSync[c], kMessageFadeInStep,
                "LMA__Channel_SetSyncFadeIn", "Error while setting FadeIn Sync Mark");
}

void LMA__Channel_SetSyncFadeOut(int c)
{
    CHECK_OR(isAudioChannel(c), return );
    LMAEngine &e = lmaEngine();
    setFadeMark(c, e.FadeInSync[c], e.FadeOutSync[c], kMessageFadeOutStep,
                "LMA__Channel_SetSyncFadeOut", "Error while setting FadeOut Sync Mark");
}

namespace {

// The volume of the fade's current step; the counter moves on whatever it held.
int nextStepVolume(int c, int &step, int curve, int (*table)(int, int, int))
{
    // Example: with FadeInStep at 3 the table gets step 3 and the counter is left at 4.
    return table(record(c).Volume, curve, step++);
}

} // namespace

int LMA__FadeInStepVolume(int c)
{
    CHECK_OR(isAudioChannel(c), return 0);
    return nextStepVolume(c, lmaEngine().FadeInStep[c], record(c).FadeInCurve, fadeInStepVolume);
}

int LMA__FadeOutStepVolume(int c)
{
    CHECK_OR(isAudioChannel(c), return 0);
    return nextStepVolume(c, lmaEngine().FadeOutStep[c], record(c).FadeOutCurve, fadeOutStepVolume);
}

void LMA__Channel_ApplySettings(int c)
{
    CHECK_OR(isAudioChannel(c), return );
    ChannelAudioRecord &r = record(c);
    LMA__Channel_SetVolume(c);
    LMA__Channel_SetPan(c);
    // Frequency is recomputed from OrigFrequency and VariSpeed on each apply, so repeated applies
    // do not build on an earlier result.
    r.Frequency = variSpeedFrequency(r.OrigFrequency, r.VariSpeed);
    LMA__Channel_SetFrequency(c);

    // hasStream gates only the EQ and reverb slots; delay, chorus and flanger go to their Add
    // calls whenever active, where LMA__Channel_SetFX gives handle 0 without a stream.
    const bool hasStream = streamOf(c) != 0;
    // Slots are handled in FXChain order and each attach goes behind the stream's earlier effects,
    // so the list order becomes the chain order; unknown slot names are ignored.
    for (const QString &slot : r.FXChain) {
        if (slot == QLatin1String("EQ")) {
            if (hasStream && r.EQActive) {
                LMA__Channel_AddEQ(c);
                LMA__Channel_SetEQBand(c, r.EQHandle1, r.EQGain1, r.EQBandwidth1, r.EQCenter1);
                LMA__Channel_SetEQBand(c, r.EQHandle2, r.EQGain2, r.EQBandwidth2, r.EQCenter2);
                LMA__Channel_SetEQBand(c, r.EQHandle3, r.EQGain3, r.EQBandwidth3, r.EQCenter3);
            }
        } else if (slot == QLatin1String("REVERB")) {
            if (hasStream && r.ReverbActive) {
                LMA__Channel_AddReverb(c);
                LMA__Channel_SetReverbParams(c);
            }
        } else if (slot == QLatin1String("DELAY")) {
            if (r.DelayActive) {
                LMA__Channel_AddDelay(c);
                LMA__Channel_SetDelayParams(c);
            }
        } else if (slot == QLatin1String("CHORUS")) {
            if (r.ChorusActive) {
                LMA__Channel_AddChorus(c);
                LMA__Channel_SetChorusParams(c);
            }
        } else if (slot == QLatin1String("FLANGER")) {
            if (r.FlangerActive) {
                LMA__Channel_AddFlanger(c);
                LMA__Channel_SetFlangerParams(c);
            }
        }
    }
}

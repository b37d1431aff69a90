// The library's effect calls, over each stream's effect chain in its insert slot.
#include "platform/audiolib/AudioLib.h"
#include "platform/audiolib/dsp/Echo.h"
#include "platform/audiolib/dsp/EffectChain.h"
#include "platform/audiolib/dsp/Modulation.h"
#include "platform/audiolib/dsp/ParamEq.h"
#include "platform/audiolib/dsp/Reverb.h"

namespace audiolib {

namespace {

// `rate`: the stream's, which the memory of the delays is sized for (0 = unknown: any rate).
std::unique_ptr<dsp::Effect> makeEffect(FxType type, int rate)
{
    switch (type) {
    case FxType::ParamEq:
        return std::make_unique<dsp::ParamEq>();
    case FxType::Reverb:
        // Reverb and Echo size their delay memory from `rate` when they are built; ParamEq and
        // Modulation take no rate here.
        return std::make_unique<dsp::Reverb>(ReverbParams{}, rate);
    case FxType::Echo:
        return std::make_unique<dsp::Echo>(EchoParams{}, rate);
    case FxType::Chorus:
    case FxType::Flanger:
        return std::make_unique<dsp::Modulation>(type);
    }
    // Reached only for a value outside the listed cases; setFx turns the null into IllegalType.
    return nullptr;
}

// Looks the handle up in every stream's chain, then checks its kind. A failed range check leaves
// the previous record in place, because setParams writes nothing on failure.
template<typename Fx, typename Params>
Status setParameters(FxHandle fx, const Params &params)
{
    dsp::Effect *effect = dsp::EffectChain::findAnywhere(fx);
    if (!effect)
        return {ErrorCode::Handle, "no such effect"};
    auto *typed = dynamic_cast<Fx *>(effect);
    if (!typed)
        return {ErrorCode::IllegalParam, "parameters of another kind of effect"};
    if (!typed->setParams(params))
        return {ErrorCode::IllegalParam, "effect parameter out of range"};
    return {};
}

} // namespace

Result<FxHandle> AudioLib::setFx(StreamHandle stream, FxType type)
{
    const Result<ChannelInfo> info = channelInfo(stream);
    // A failed channelInfo gives 0, which memoryRateOf turns into kMaxSampleRate. The memory is
    // then sized for the fastest rate.
    std::unique_ptr<dsp::Effect> effect = makeEffect(type, info ? info.value().deviceRate : 0);
    if (!effect)
        return {ErrorCode::IllegalType, "unknown effect type " + std::to_string(int(type))};
    StreamInsert *current = insert(stream);
    if (auto *chain = dynamic_cast<dsp::EffectChain *>(current)) {
        const FxHandle handle = chain->attach(std::move(effect));
        // attach returns 0 once the chain holds kMaxEffects. The effect it was given is then
        // destroyed.
        if (handle == 0)
            return {ErrorCode::NotAvailable, "the stream's effect chain is full"};
        return handle;
    }
    // An insert of another kind is never replaced or wrapped.
    if (current)
        return {ErrorCode::NotAvailable, "the stream runs another insert"};
    // The stream's first effect brings its chain along.
    auto chain = std::make_unique<dsp::EffectChain>();
    const FxHandle handle = chain->attach(std::move(effect));
    // If setInsert fails, the chain is destroyed with the effect, and its destructor erases the
    // new handle from the registry. The handle therefore never outlives the failure.
    if (Status status = setInsert(stream, std::move(chain)); !status)
        return status;
    return handle;
}

Status AudioLib::removeFx(StreamHandle stream, FxHandle fx)
{
    auto *chain = dynamic_cast<dsp::EffectChain *>(insert(stream));
    // Also fails for a valid handle that belongs to another stream's chain, because remove only
    // searches this chain.
    if (!chain || !chain->remove(fx))
        return {ErrorCode::Handle, "no such effect on the stream"};
    return {};
}

Status AudioLib::setFxParameters(FxHandle fx, const ParamEqParams &params)
{
    // Each overload picks the effect class from its parameter type, so for example EchoParams sent
    // to a reverb's handle gives IllegalParam.
    return setParameters<dsp::ParamEq>(fx, params);
}

Status AudioLib::setFxParameters(FxHandle fx, const ReverbParams &params)
{
    return setParameters<dsp::Reverb>(fx, params);
}

Status AudioLib::setFxParameters(FxHandle fx, const EchoParams &params)
{
    return setParameters<dsp::Echo>(fx, params);
}

Status AudioLib::setFxParameters(FxHandle fx, const ModulationParams &params)
{
    return setParameters<dsp::Modulation>(fx, params);
}

} // namespace audiolib

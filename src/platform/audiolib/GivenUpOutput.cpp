#include "platform/audiolib/GivenUpOutput.h"

#include "platform/audiolib/DeviceOutput.h"
#include "platform/audiolib/Mixer.h"

#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace audiolib {
namespace {

std::atomic<int> g_underway{0};

struct Kept
{
    std::mutex mutex;
    std::vector<std::unique_ptr<DeviceOutput>> outputs;
    std::vector<std::unique_ptr<Mixer>> mixers;
};

// Never freed: what it holds may still be reached by a driver's thread at exit.
Kept &kept()
{
    static Kept *const held = new Kept;
    return *held;
}

} // namespace

std::shared_ptr<GivenUpOutput> GivenUpOutput::close(std::unique_ptr<DeviceOutput> output)
{
    auto givenUp = std::make_shared<GivenUpOutput>();
    ++g_underway;
    DeviceOutput *closing = output.release();
    try {
        std::thread([givenUp, closing] {
            std::unique_ptr<DeviceOutput> output(closing);
            output->close();
            if (!output->isOpen())
                output.reset();
            givenUp->closed(std::move(output));
        }).detach();
    } catch (const std::system_error &) {
        // No thread to close it on: it stays open, abandoned, rather than risk the UI thread.
    }
    return givenUp;
}

int GivenUpOutput::underway()
{
    return g_underway.load();
}

void GivenUpOutput::keep(std::unique_ptr<Mixer> mixer)
{
    std::lock_guard lock(m_mutex);
    if (!m_closed)
        m_mixer = std::move(mixer);
    else if (m_leftOpen)
        keepForGood(nullptr, std::move(mixer));
}

void GivenUpOutput::keepForGood(std::unique_ptr<DeviceOutput> output, std::unique_ptr<Mixer> mixer)
{
    std::lock_guard lock(kept().mutex);
    if (output)
        kept().outputs.push_back(std::move(output));
    if (mixer)
        kept().mixers.push_back(std::move(mixer));
}

void GivenUpOutput::closed(std::unique_ptr<DeviceOutput> leftOpen)
{
    std::unique_ptr<Mixer> mixer;
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        m_leftOpen = leftOpen != nullptr;
        mixer = std::move(m_mixer);
    }
    if (leftOpen) {
        // Still open: it and its mixer stay, and the close is never over.
        keepForGood(std::move(leftOpen), std::move(mixer));
        return;
    }
    --g_underway;
}

} // namespace audiolib

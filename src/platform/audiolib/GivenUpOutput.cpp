#include "platform/audiolib/GivenUpOutput.h"

#include "platform/audiolib/DeviceOutput.h"
#include "platform/audiolib/Mixer.h"

#include <atomic>
#include <system_error>
#include <thread>

namespace audiolib {
namespace {

std::atomic<int> g_underway{0};

} // namespace

std::shared_ptr<GivenUpOutput> GivenUpOutput::close(std::unique_ptr<DeviceOutput> output)
{
    auto givenUp = std::make_shared<GivenUpOutput>();
    ++g_underway;
    DeviceOutput *closing = output.release();
    try {
        std::thread([givenUp, closing] {
            closing->close();
            const bool leftOpen = closing->isOpen();
            if (!leftOpen)
                delete closing;
            givenUp->closed(leftOpen);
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
}

void GivenUpOutput::closed(bool leftOpen)
{
    if (leftOpen)
        return; // still open: the mixer stays, and the close is never over
    std::unique_ptr<Mixer> mixer;
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        mixer = std::move(m_mixer);
    }
    --g_underway;
}

} // namespace audiolib

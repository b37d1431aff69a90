#pragma once

#include <memory>
#include <mutex>

namespace audiolib {

class DeviceOutput;
class Mixer;

// The output of a device that was lost, closed on a thread of its own: a server that is gone
// may never answer the close, and then only that thread waits, abandoned with what it holds.
// The mixer the output ran is kept until the close has returned, for a driver that calls back
// once more on its way down (a retired mixer only answers with silence); an output that stays
// open because closing it would crash (see its close()) keeps both for good.
class GivenUpOutput
{
public:
    // Starts closing `output` (its mixer retired already).
    static std::shared_ptr<GivenUpOutput> close(std::unique_ptr<DeviceOutput> output);
    // Outputs given up and not closed yet (or never to be), in the whole process.
    static int underway();

    // UI thread: the mixer goes with the output, freed at once if the close has returned.
    void keep(std::unique_ptr<Mixer> mixer);
    // An output left open and what it runs, held for the rest of the run (either may be null).
    static void keepForGood(std::unique_ptr<DeviceOutput> output, std::unique_ptr<Mixer> mixer);

private:
    void closed(std::unique_ptr<DeviceOutput> leftOpen);

    std::mutex m_mutex;
    bool m_closed = false;
    bool m_leftOpen = false;
    std::unique_ptr<Mixer> m_mixer;
};

} // namespace audiolib

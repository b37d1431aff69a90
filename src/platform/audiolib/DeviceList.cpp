/*
 * Classifies device names and builds the library's numbered device list from the backend's raw
 * devices. isAlsaPlugin and isSoundServer match a name exactly against fixed word lists.
 * listDevices first orders the raw devices with defaults ahead of the rest. It then turns each
 * device into one entry per output pair and fills `hardware` in step, so entry i plays on raw
 * device hardware[i].
 */
#include "platform/audiolib/DeviceList.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace audiolib {
namespace {

constexpr int kMaxOutputs = 8; // four pairs: front, rear, centre/LFE, rear 2

// Matches only the whole name, so a hardware name that merely contains "dmix" or "pulse" is not
// taken for one.
bool nameIs(const std::string &name, const char *word)
{
    // PortAudio names ALSA plug-ins plainly ("dmix"); hardware gets "card: device (hw:0,0)".
    return name == word;
}

} // namespace

bool isAlsaPlugin(const std::string &name)
{
    static const std::array<const char *, 11> plugins = {
        "lavrate", "samplerate", "speexrate", "upmix", "vdownmix", "dmix",
        "dsnoop",  "plug",       "speex",     "oss",   "a52"};
    return std::any_of(plugins.begin(), plugins.end(),
                       [&](const char *plugin) { return nameIs(name, plugin); });
}

bool isSoundServer(const std::string &name)
{
    static const std::array<const char *, 5> servers = {"default", "sysdefault", "pulse",
                                                        "pipewire", "jack"};
    return std::any_of(servers.begin(), servers.end(),
                       [&](const char *server) { return nameIs(name, server); });
}

std::vector<DeviceInfo> listDevices(const std::vector<RawDevice> &raw, std::vector<int> &hardware)
{
    std::vector<int> order(raw.size());
    std::iota(order.begin(), order.end(), 0);
    // The partition is stable, so the defaults, and the others, each keep the backend's order.
    std::stable_partition(order.begin(), order.end(), [&](int i) { return raw[i].isDefault; });

    std::vector<DeviceInfo> list;
    // Cleared first so that `hardware` stays exactly parallel to the returned list, holding
    // indexes into `raw`.
    hardware.clear();
    for (const int index : order) {
        const RawDevice &device = raw[static_cast<std::size_t>(index)];
        // A count of 0 or less becomes 1 and anything above 8 becomes 8, so every device yields at
        // least one entry.
        const int outputs = std::clamp(device.outputs, 1, kMaxOutputs);
        const std::string name = device.emulated ? device.name + " (emulated)" : device.name;
        std::uint32_t flags = DeviceFlag::kEnabled;
        if (device.isDefault)
            flags |= DeviceFlag::kDefault;
        if (device.emulated)
            flags |= DeviceFlag::kEmulated;
        // Pairs must be complete beyond the first. For 6 outputs, first takes 0, 2 and 4 (NAME,
        // NAME 3/4, NAME 5/6). For 3 outputs only first 0 runs, because 2+1 < 3 fails.
        for (int first = 0; first == 0 || first + 1 < outputs; first += 2) {
            DeviceInfo info;
            info.number = static_cast<int>(list.size()) + 1;
            info.name = first == 0 ? name
                                   : name + " " + std::to_string(first + 1) + "/" +
                                         std::to_string(first + 2);
            info.driver = device.driver;
            // Only a device's first entry keeps kDefault; its further pairs carry kPair instead.
            info.flags = first == 0 ? flags : (flags & ~DeviceFlag::kDefault) | DeviceFlag::kPair;
            info.firstOutput = first;
            info.outputs = outputs;
            list.push_back(info);
            hardware.push_back(index);
        }
    }
    return list;
}

} // namespace audiolib

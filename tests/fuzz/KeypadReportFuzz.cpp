// Feeds arbitrary bytes to the keypad layer as the input reports of a keypad: the first byte
// picks the model, the rest are its reports, each as long as the model's reads are (the last
// one short). Every report must decode to key edges or nothing, never a crash, and the keys
// named lie on the keypad.

#include "FuzzSeeds.h"

#include "keypads/XKeys.h"
#include "platform/hid/Hid.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kModels[] = {774, 777, 657, 679, 625, 693, 1027};

struct Keys final : xkeys::KeyActions
{
    void channelKey(int key, bool) override
    {
        if (key < 0 || key >= 32)
            std::abort();
    }
    void functionKeyDown(int key) override { check(key); }
    void functionKeyUp(int key) override { check(key); }
    static void check(int key)
    {
        if (key < 0 || key > 64)
            std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    fuzzseeds::writeIfAsked([] {
        // For each model: a key down and up on a report of the model's length.
        QList<QByteArray> seeds;
        for (int m = 0; m < int(std::size(kModels)); ++m) {
            const int length = xkeys::Keypad::readBufferSize(kModels[m]) - 1;
            QByteArray down(length, '\0');
            down[0] = 1;
            if (length > 3)
                down[3] = char(0x41);
            seeds << QByteArray(1, char(m)) + down + QByteArray(length, '\0');
        }
        return seeds;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int productId = kModels[data[0] % std::size(kModels)];
    hid::ScriptedDevice device;
    Keys keys;
    xkeys::Keypad pad(device, keys);
    device.add(productId);
    pad.XKeysFindDevice();
    if (pad.XKeysOpenDevice() != hid::kOk)
        std::abort();
    const std::size_t length = std::size_t(xkeys::Keypad::readBufferSize(productId) - 1);
    for (std::size_t at = 1; at < size; at += length) {
        const std::size_t n = std::min(length, size - at);
        std::vector<std::uint8_t> report(length + 1, 0);
        std::copy(data + at, data + at + n, report.begin() + 1);
        pad.decode(report, int(n) + 1);
    }
    pad.XKeysCloseDevice();
    return 0;
}

// Feeds arbitrary bytes to a remote panel's key handling as its serial line delivers them, the
// LR-1 (first byte even) or the LR-2 (odd): every byte is a key code the panel may send, and
// none may crash the program. The panel's screen output goes to the send queue, emptied every
// run.

#include "FuzzSeeds.h"

#include "audio/LMAEngine.h"
#include "audio/Playback.h"
#include "core/ChannelModel.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "panels/ComQueue.h"
#include "panels/lr1/EA9710Display.h"
#include "panels/lr1/Lr1Keys.h"
#include "panels/lr2/EA408Display.h"
#include "panels/lr2/Lr2Keys.h"
#include "support/FakeAudioLib.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// The LR-2's key release code: the next byte is the key let go.
constexpr std::uint8_t kLr2Release = 240;

void lr1Byte(std::uint8_t code)
{
    lr1::EA9710_Messages(code);
    lr1::EA9710KeyRepeat(code);
}

void lr2Bytes(const std::uint8_t *data, std::size_t size)
{
    bool releasePending = false;
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t code = data[i];
        const QString received{QChar(char16_t(code))};
        if (releasePending) {
            releasePending = false;
            lr2::EA408KeyRelease(received);
        } else if (code >= 65 && code <= 120) {
            lr2::EA408_LetterMessages(received);
        } else if ((code >= 1 && code <= 60) || code == 255) {
            lr2::EA408_Messages(received);
        } else if (code == kLr2Release) {
            releasePending = true;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    fuzzseeds::writeIfAsked([] {
        // Key codes as the panels send them: LR-1 play, menu, arrows and enter with the
        // all-released code; LR-2 letters, numbers and a release.
        return QList<QByteArray>{QByteArray("\x00\x01\x00\x6d\x00\x15\x00\x6d\x00\x20\x00\x6d"
                                            "\x00\x1d\x00\x6d\x00\x15\x00\x6d",
                                            20),
                                 QByteArray("\x01\x41\xf0\x41\x05\xf0\x05\x15\x1d\xff", 10)};
    });
    setAudioLib(std::make_unique<FakeAudioLib>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    resetGlobals();
    resetTransportState();
    ClearComQueue();
    settingsStore().resetToDefaults();
    if (data[0] % 2 == 0) {
        lr1::resetEA9710Display();
        lr1::EA9710Display().EA9710Screen = 1;
        for (std::size_t i = 1; i < size; ++i)
            lr1Byte(data[i]);
    } else {
        lr2::resetEA408Display();
        lr2::EA408Display().EA408Screen = 1;
        lr2Bytes(data + 1, size - 1);
    }
    ClearComQueue();
    return 0;
}

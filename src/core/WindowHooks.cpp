#include "core/WindowHooks.h"

#include "core/Diagnostics.h"
#include "core/Options.h"

namespace {

bool fillCoreWindowHooks()
{
    CoreWindowHooks &hooks = coreWindowHooks();
    hooks.addDebugMessage = [](const QString &text, bool show) {
        systemWindow()->AddDebugMessage(text, show);
    };
    hooks.addAudioDebugMessage = [](const QString &text, bool show) {
        systemWindow()->AddAudioDebugMessage(text, show);
    };
    hooks.ftpSitesLoaded = [] {
        if (Options *options = loadedOptions())
            options->fillFtpList();
    };
    return true;
}

} // namespace

// The core reaches its windows through these hooks in every program linking this library
// (core/CMakeLists.txt pulls this definition in by name).
extern "C" {
bool lumora_core_windows = fillCoreWindowHooks();
}

#pragma once

class QString;

// What the core tells its windows, in a program that has them: the windows' library
// (lumora_core_widgets) fills these in before main() for every program linking it. UI thread
// only.
struct CoreWindowHooks
{
    // The report lines of core/Report.h: the System window, loaded on first use. Without it a
    // line goes to the error output.
    void (*addDebugMessage)(const QString &text, bool show) = nullptr;
    void (*addAudioDebugMessage)(const QString &text, bool show) = nullptr;
    // The FTP sites were read: the Options dialog's site list, when loaded, refills.
    void (*ftpSitesLoaded)() = nullptr;
};

inline CoreWindowHooks &coreWindowHooks()
{
    static constinit CoreWindowHooks hooks;
    return hooks;
}

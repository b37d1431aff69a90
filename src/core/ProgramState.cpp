#include "core/ProgramState.h"

#include "core/FtpSites.h"
#include "core/OverviewLayoutState.h"

namespace {
ProgramState g_state;
}

ProgramState &globals()
{
    return g_state;
}

OverviewLayoutState &overviewLayoutState()
{
    static OverviewLayoutState state;
    return state;
}

void resetGlobals()
{
    g_state = ProgramState{};
    overviewLayoutState() = OverviewLayoutState{};
    ftpSites() = FtpSiteList{};
}

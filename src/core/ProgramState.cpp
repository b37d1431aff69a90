#include "core/ProgramState.h"

#include "core/FtpSites.h"
#include "core/KeptGpioBlock.h"
#include "core/OverviewLayoutState.h"
#include "core/SettingsStore.h"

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
    keptGpioBlock().clear();
}

int comModeNumber()
{
    return static_cast<int>(settingInfo(SettingKey::ComMode).choices.indexOf(globals().ComMode))
           + 1;
}

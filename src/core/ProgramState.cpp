#include "core/ProgramState.h"

#include "core/ChannelModel.h"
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
    // A fresh start has no sound loaded, no group, no offset and no key held on any channel;
    // the sound lists and modes are resetChannelModel's.
    ChannelModel &channels = channelModel();
    channels.ChannelLoaded = {};
    channels.ChannelPlayGroup = {};
    channels.ChannelStopGroup = {};
    channels.ChannelStartOffset = {};
    channels.ChannelSoundLength = {};
    channels.ChannelKeyDown = {};
    channels.ChannelStandsAt = {};
    overviewLayoutState() = OverviewLayoutState{};
    ftpSites() = FtpSiteList{};
    keptGpioBlock().clear();
}

int comModeNumber()
{
    return static_cast<int>(settingInfo(SettingKey::ComMode).choices.indexOf(globals().ComMode))
           + 1;
}

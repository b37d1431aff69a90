#pragma once

#include <QColor>
#include <QString>
#include <QVector>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/ProgramState.h"

// The per-channel data the main window shows and edits and the transport, presets, panels and
// overview read: each channel's sound list and its play modes. Path and display name of a row
// are two fields, never one joined text.

struct SoundRow
{
    QString path;
    QString name;
    bool missing = false;   // shown in red: the file was not found when the list was filled
};

struct SoundList
{
    QVector<SoundRow> rows;
    int ListIndex = -1;     // selected row, -1 = none
    int ListCount() const { return int(rows.size()); }
};

struct PlayModes
{
    bool restart = false;
    bool loop = false;
    bool pause = false;
    bool hold = false;
    bool jump = false;
    bool autostart = false;
    bool rollback = false;
};

enum class PlayMode { Restart, Loop, Pause, Hold, Jump, Rollback, Autostart };
constexpr int kPlayModeCount = 7;

bool modeFlag(const PlayModes &modes, PlayMode mode);
bool &modeFlag(PlayModes &modes, PlayMode mode);

// The note a channel carries until the operator writes one: kept and stored in English, so a
// playlist reads the same whatever the language it was saved in.
inline constexpr char kUnwrittenChannelInfo[] = "Channel Info";

// The free note an operator keeps on a channel, and the colour it is shown in.
struct ChannelInfo
{
    QString text = QLatin1String(kUnwrittenChannelInfo);
    QColor colour = Qt::black;
};

struct ChannelModel
{
    std::array<SoundList, kChannelCount> lstSoundlist{};
    std::array<PlayModes, kChannelCount> modes{};
    std::array<ChannelInfo, kChannelCount> info{};
    // The channel's sound list takes several rows at once (set by audio/ChannelControls.h).
    std::array<bool, kChannelCount> multiSelect{};

    // What the transport knows of each channel (index 32 = preview where the bounds allow).
    std::array<bool, kChannelCount + 1> ChannelLoaded{};
    std::array<int, kChannelCount> ChannelPlayGroup{};
    std::array<int, kChannelCount> ChannelStopGroup{};
    std::array<std::int32_t, kChannelCount> ChannelStartOffset{};
    std::array<std::int32_t, kChannelCount> ChannelSoundLength{};
    std::array<int, kChannelCount> ChannelKeyDown{};
    // Where each channel stands as the displays were last told (audio/ChannelClock.h,
    // standingPercent): per cent of its sound, -1 at its very start.
    std::array<int, kChannelCount> ChannelStandsAt{};
};

ChannelModel &channelModel();
void resetChannelModel();

// One column of one row of a channel's sound list: 0 the path, 1 the display name; "" for a row
// or column out of range.
QString GetSoundListColumn(int channel, int row, int column);

// ---- Commands on the channel state. Each changes the model, then tells every view that shows
// the value (main window, overview grid, touch panel). UI thread only.

// Switches one play mode. Switching a mode on switches off the modes it excludes: restart
// excludes pause, play-while-held and jump-to-next; play-while-held excludes autostart. Setting
// a mode to the value it already has does nothing.
void setPlayMode(int channel, PlayMode mode, bool on);
// The same mode on all 32 channels, in ascending order.
void setPlayModeAllChannels(PlayMode mode, bool on);

constexpr int kMaxGroup = 8;
// "---" for 0, else the digit.
QString groupText(int group);
// The leading number of a group text ("---" gives 0); -1 when it is outside 0 to 8.
int groupFromText(const QString &text);
// A group is 0 (none) or 1 to 8; anything else is refused (false) and nothing changes.
bool setPlayGroup(int channel, int group);
bool setStopGroup(int channel, int group);
// A channel belongs to at most one kind of group: touching one clears the other.
void clearOtherGroup(int channel, bool playGroupTouched);

void setChannelInfoText(int channel, const QString &text);
// The note as the operator sees it: the unwritten note in the language in force.
QString channelInfoCaption(const QString &text);
void setChannelInfoColour(int channel, const QColor &colour);

// What a preset keeps of a channel beside the engine record: the modes, both groups (as their
// texts), the info text (at most 50 characters) and colour, and the selected sound row.
struct ChannelState
{
    PlayModes modes;
    QString playGroup = QStringLiteral("---");
    QString stopGroup = QStringLiteral("---");
    QString info;
    QColor infoColour = Qt::black;
    int soundListIndex = -1;
};
constexpr int kStoredInfoLength = 50;

ChannelState storeChannelState(int channel);
// Writes a stored state back as it was kept, without the mode exclusions. A group text
// outside 0 to 8 means no group; a row the list does not hold means no selection. Loading the
// selected sound is the caller's next step.
void recallChannelState(int channel, const ChannelState &state);

#pragma once

class QObject;

// Each panel follows the show's changes (core/ShowEvents.h) and draws what its screen shows,
// while it is the remote in use. The connections live as long as context.
namespace lr1 {
void followShowEvents(QObject *context);
// A channel's sound, modes or groups changed: the screen shown redraws what it shows of it.
void showChannelChanged(int channel);
// The text reader follows the script linked to the show (scriptChanged, scriptCleared). It
// splits the text the views' script reader holds, which loads it on the same change: connected
// after the views.
void followScript(QObject *context);
}
namespace lr2 {
void followShowEvents(QObject *context);
}

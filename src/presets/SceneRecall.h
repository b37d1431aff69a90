#pragma once

// Brings the preset selected in the preset list into the 32 channels and every view of them:
// stops what plays, sets each channel's modes, groups, info, audio settings, device, sound,
// start offset, MIDI rows and time code cues, starts the autostart channels (unless
// SceneNavigating is set) and redraws the panels and views. Does nothing while a recall runs.
// An error ends it with a report after everything it had switched off is switched on again.
// UI thread only; it lets events run while it works.
void Recall_Scene();

// A recall that starts no autostart channel (SceneNavigating set around it).
void recallWithoutAutostart();

#pragma once

// The global transport: the Play, Pause, Repeat and roll commands act on every channel whose
// roll-back box is ticked. The main window's buttons and the GPI functions call these, so
// both do the same. UI thread only.

// Resumes those channels.
void GlobalResume();
void GlobalPause();
// Back to each channel's repeat position, then resumes.
void GlobalRepeat();
// Moves each loaded channel back or forward by the roll-back time, where the sound allows.
void GlobalRoll(bool forward);

#pragma once

#include "core/seams/DisplayPanelSeam.h"
#include "core/seams/LanguageSeam.h"
#include "core/seams/MainWindowSeam.h"
#include "core/seams/MediaToolsSeam.h"
#include "core/seams/PanelsSeam.h"
#include "core/seams/PleaseWaitSeam.h"
#include "core/seams/PresetListsChanged.h"
#include "core/seams/TriggersSeam.h"
#include "core/seams/ViewsSeam.h"

// The ways the core, the engine and the presets reach the parts of the program above them
// (windows, panels, triggers, tools, captions) without depending on them: one interface per
// part, each in its own header under core/seams/, gathered here for the few files that install
// or call nearly all of them. A file that calls one part includes that part's header only;
// core/seams/Installed.h holds the ones installed. Every call runs on the UI thread.

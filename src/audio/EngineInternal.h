#pragma once

#include "audio/LMAEngine.h"

class QString;

// Shared by the engine's own files only.

// The channel's stream; 0 when c is no channel or nothing is loaded.
StreamHandle streamOf(int c);
bool isAudioChannel(int c);
// The marker line of a channel operation: "LMA Module: " + the procedure's name.
void engineMarker(const char *procedure);
// Marker line (when given) and error report of a failed library call.
void engineFailure(const char *procedure, int c, const QString &errText);
// The error code of a library call that answered with its own status instead of the library's
// last error; the next error report prints it.
void noteLibraryError(int code);
// Ends the program as far as the installed exit hook does; the start stops either way.
void endProgram();
bool programEndRequested();
// From now on audioLib() answers nullptr, so a late call reaches no freed device or stream.
void markEngineShutDown();

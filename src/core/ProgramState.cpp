#include "core/ProgramState.h"

namespace {
ProgramState g_state;
}

ProgramState &globals()
{
    return g_state;
}

void resetGlobals()
{
    g_state = ProgramState{};
}

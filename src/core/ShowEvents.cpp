/*
 * Returns the single ShowEvents object, built on first call, kept for the run.
 */
#include "core/ShowEvents.h"

ShowEvents &showEvents()
{
    static ShowEvents events;
    return events;
}

/*
 * Holds the one process-wide link table and resets it to empty calls.
 */
#include "mainwindow/TransportLink.h"

namespace {
TransportLink g_link;
}

TransportLink &transportLink()
{
    return g_link;
}

void resetTransportLink()
{
    g_link = TransportLink{};
}

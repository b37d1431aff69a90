/*
 * Checks two MIDI name helpers against tables of port names, one row per case, with each failure
 * printing the full name it came from: how a name is shown, and whether it belongs to the
 * program's own client.
 */
#include "platform/midi/Midi.h"

#include <gtest/gtest.h>

namespace {

using midi::PortSystem;

TEST(MidiPortNames, SequencerNumbersAreLeftOffAndJackNamesKept)
{
    // Each row pairs a full name with its shown form. On the sequencer "Synth 2:Out 128:12" shows
    // as "Synth 2:Out", while a JACK name ending "20:0" stays whole.
    const struct
    {
        PortSystem system;
        const char *full;
        const char *shown;
    } cases[] = {
        {PortSystem::Sequencer, "Midi Through:Midi Through Port-0 14:0", "Midi Through:Midi Through Port-0"},
        {PortSystem::Sequencer, "USB Desk:USB Desk MIDI 1 24:1", "USB Desk:USB Desk MIDI 1"},
        {PortSystem::Sequencer, "Synth 2:Out 128:12", "Synth 2:Out"},
        {PortSystem::Jack, "a2j:Desk [20] (capture): Desk 20:0", "a2j:Desk [20] (capture): Desk 20:0"},
        {PortSystem::Jack, "system:midi_capture_1", "system:midi_capture_1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(midi::shownPortName(c.system, QString::fromUtf8(c.full)), QString::fromUtf8(c.shown)) << c.full;
}

TEST(MidiPortNames, OnlyTheProgramsOwnClientIsLeftOut)
{
    // "LumoraDesk" and "Lumora Peer" show that a longer name starting the same way is not counted
    // as the program's own.
    const QString own = QStringLiteral("Lumora");
    const struct
    {
        PortSystem system;
        const char *full;
        bool own;
    } cases[] = {
        {PortSystem::Sequencer, "Lumora:MIDI In 129:0", true},
        {PortSystem::Sequencer, "Lumora Peer:Out 130:0", false},
        {PortSystem::Sequencer, "LumoraDesk:Out 131:0", false},
        {PortSystem::Sequencer, "Midi Through:Midi Through Port-0 14:0", false},
        {PortSystem::Jack, "Lumora:MIDI In", true},
        {PortSystem::Jack, "Lumora-01:MIDI Out", true},
        {PortSystem::Jack, "Lumora Peer:out", false},
        {PortSystem::Jack, "system:midi_playback_1", false},
        // Only JACK renames a second client; on the sequencer such a name is someone else's.
        {PortSystem::Sequencer, "Lumora-01:Out 132:0", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(midi::ownPortName(c.system, QString::fromUtf8(c.full), own), c.own) << c.full;
}

}   // namespace

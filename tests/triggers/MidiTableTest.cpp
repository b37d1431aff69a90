/*
 * Checks the note-name table and the default trigger table on their own, without the dialog.
 */
#include "TriggersFixture.h"

TEST(MidiNoteNames, NumberFillsThreePlacesAndTheOffsetMovesTheOctaveByTwo)
{
    // Names pad the number to three places. The octave is the note divided by 12, less two with
    // the offset on: 127 is 10 * 12 + 7, so it is G10 without the offset and G8 with it.
    const struct
    {
        bool offset;
        int note;
        const char *name;
    } cases[] = {
        {true, 0, "  0 = C-2"}, {true, 60, " 60 = C3"},  {true, 99, " 99 = D#6"},
        {true, 100, "100 = E6"}, {true, 127, "127 = G8"}, {false, 0, "  0 = C0"},
        {false, 60, " 60 = C5"}, {false, 127, "127 = G10"},
    };
    for (const auto &c : cases) {
        const QStringList names = FillMidiNoteNames(c.offset);
        ASSERT_EQ(names.size(), 128);
        EXPECT_EQ(names[c.note], QString::fromLatin1(c.name));
        EXPECT_EQ(MidiNoteName(c.note), QString::fromLatin1(c.name));
        EXPECT_EQ(noteFromName(names[c.note]), c.note);
    }
    // Outside 0 to 127 the name is empty.
    FillMidiNoteNames(true);
    EXPECT_EQ(MidiNoteName(128), QString());
    EXPECT_EQ(MidiNoteName(-1), QString());
}

TEST(MidiDefaultNotes, WhiteKeysUpwardFromThirtySixAndFunctionRowsSendOnly)
{
    resetGlobals();
    FillMidiNoteNames(true);
    SetDefaultMidiNotes();
    const TriggerTables &t = globals().triggers;
    // Channel rows take the white keys from 36 upward. The eight function rows carry on from 91 on
    // output only, with their input side zeroed and switched off.
    const long channelNotes[32] = {36, 38, 40, 41, 43, 45, 47, 48, 50, 52, 53, 55, 57, 59, 60, 62,
                                   64, 65, 67, 69, 71, 72, 74, 76, 77, 79, 81, 83, 84, 86, 88, 89};
    const long functionNotes[8] = {91, 93, 95, 96, 98, 100, 101, 103};
    for (int r = 0; r < kChannelCount; ++r) {
        EXPECT_EQ(t.MidiInNote[r], channelNotes[r]) << r;
        EXPECT_EQ(t.MidiOutNote[r], channelNotes[r]) << r;
        EXPECT_EQ(t.MidiInChannel[r], 1);
        EXPECT_EQ(t.MidiOutChannel[r], 1);
        EXPECT_TRUE(t.MidiInEnabled[r] && t.MidiOutEnabled[r]);
    }
    for (int k = 0; k < 8; ++k) {
        const int r = kChannelCount + k;
        EXPECT_EQ(t.MidiOutNote[r], functionNotes[k]) << r;
        EXPECT_TRUE(t.MidiOutEnabled[r]);
        EXPECT_EQ(t.MidiInNote[r], 0);
        EXPECT_EQ(t.MidiInChannel[r], 0);
        EXPECT_FALSE(t.MidiInEnabled[r]);
    }
    // No output note anywhere in the table is a sharp.
    for (int r = 0; r < kMidiRows; ++r)
        EXPECT_FALSE(MidiNoteName(int(t.MidiOutNote[r])).contains(QLatin1Char('#'))) << r;
}

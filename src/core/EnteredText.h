#pragma once

#include <QString>

// Texts the operator enters that the playlist file keeps on a line of their own. Every entry
// point that sets such a text (preset rename, channel info box, sound dialogs and drops, the
// panels' name editors) passes it through textForPlaylist, so that it reads back as written.

enum class PlaylistTextKind {
    PresetName,  // 40 characters; "~" ends the preset block, "empty" marks a free slot
    ChannelInfo, // 50 characters
    SoundPath,   // a file's path; "~" ends a sound list, "Channel..." starts a channel's
    ScriptPath,  // the linked script text; "-" stands for none
};

struct KeptText
{
    QString text;    // as the file will keep it
    QString refusal; // empty when the text may be kept, else the message naming the rule
};

// What the text becomes in the file. Names and info texts: a line break becomes a blank, the
// blanks around the text go (the file keeps none), and a text longer than its field is cut
// without splitting a character. A path cannot change: one with a line break is refused. A
// text equal to the line the file uses as a mark at that place is refused. English or German
// as the program speaks.
KeptText textForPlaylist(const QString &typed, PlaylistTextKind kind);

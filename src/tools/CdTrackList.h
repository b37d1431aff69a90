#pragma once

#include <QString>

#include <vector>

namespace cd {
class Drive;
}

// What the CD page's track list shows of a disc. UI-free, so the page only puts it on screen.
namespace tools {

struct CdTrackRow
{
    QString number; // "01"
    QString name;   // "Track 01"
    QString time;   // "00:00:03", the length in whole seconds, halves to even
};

struct CdTrackList
{
    enum class Outcome {
        NotReady,  // no disc: nothing listed
        NoTable,   // a disc whose track table cannot be read: nothing listed
        Ready,     // every track listed
        DataTrack, // listing stopped at `stoppedAt`, which is not an audio track
        BadTrack,  // listing stopped at `stoppedAt`, whose length makes no sense
    };
    Outcome outcome = Outcome::NotReady;
    int stoppedAt = 0; // track number, from 1
    std::vector<CdTrackRow> rows;
};

// Lists the audio tracks from the first on, stopping at the first that is not one; the rows
// listed before it stay.
CdTrackList listCdTracks(cd::Drive &drive);

// The folder extracted tracks go to: the target text as given (with its trailing "/"), or,
// when it is empty, the user's music folder (home when there is none).
QString cdExtractFolder(const QString &targetText);

} // namespace tools

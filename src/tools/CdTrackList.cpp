#include "tools/CdTrackList.h"

#include "core/Helpers.h"
#include "platform/cd/Cd.h"

#include <QDir>
#include <QStandardPaths>

#include <cmath>

namespace tools {

CdTrackList listCdTracks(cd::Drive &drive)
{
    CdTrackList list;
    if (!drive.discReady())
        return list;
    // A disc always has a track: a ready one without any has a table that cannot be read.
    const std::vector<cd::Track> tracks = drive.tracks();
    if (tracks.empty()) {
        list.outcome = CdTrackList::Outcome::NoTable;
        return list;
    }
    list.outcome = CdTrackList::Outcome::Ready;
    for (const cd::Track &track : tracks) {
        if (track.kind != cd::TrackKind::Audio || !track.valid) {
            list.outcome = track.kind != cd::TrackKind::Audio ? CdTrackList::Outcome::DataTrack
                                                              : CdTrackList::Outcome::BadTrack;
            list.stoppedAt = track.number;
            break;
        }
        const QString number = QStringLiteral("%1").arg(track.number, 2, 10, QLatin1Char('0'));
        const double seconds = double(track.bytes()) / (cd::kSectorBytes * cd::kFramesPerSecond);
        list.rows.push_back({number, QStringLiteral("Track ") + number,
                             SecondsToTimeString(std::int64_t(std::nearbyint(seconds)))});
    }
    return list;
}

QString cdExtractFolder(const QString &targetText)
{
    if (!targetText.isEmpty())
        return AddBackslash(targetText);
    // The program's own folder is not writable here; the music folder is where a user looks.
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (!music.isEmpty() && FolderExists(music))
        return AddBackslash(music);
    return AddBackslash(QDir::homePath());
}

} // namespace tools

/*
 * Turns a track's sectors into a byte stream. read() serves bytes from a cached block of up to
 * kBlockSectors sectors, calling fillBlock whenever the position leaves that block. A failed block
 * sets a sticky failure that only a successful seek clears. Data tracks and invalid tracks start
 * failed and cannot be sought, so every read of them returns -1.
 */
#include "platform/cd/Cd.h"

#include <algorithm>
#include <cstring>

namespace cd {

TrackReader::TrackReader(Drive &drive, const Track &track)
    : m_drive(drive)
    , m_track(track)
{
    // Set here so the first read of an unreadable track fails at once.
    m_failed = !track.valid || track.kind != TrackKind::Audio;
}

bool TrackReader::seek(std::int64_t bytePosition)
{
    const bool readable = m_track.valid && m_track.kind == TrackKind::Audio;
    // bytePosition equal to length() is allowed: the next read returns 0.
    if (!readable || bytePosition < 0 || bytePosition > length())
        return false;
    // A damaged stretch fails its reads; elsewhere on the disc reading goes on.
    m_failed = false;
    m_position = bytePosition;
    // An empty block makes the next read fetch from the new position.
    m_block.clear();
    return true;
}

bool TrackReader::fillBlock()
{
    // The block starts at the sector holding the position, so the position may fall partway into
    // it.
    const std::int64_t sectorInTrack = m_position / kSectorBytes;
    // Capped at the sectors left: in a 10-sector track at sector 8, count is 2.
    const int count = int(std::min<std::int64_t>(kBlockSectors, m_track.sectors - sectorInTrack));
    m_block.resize(std::size_t(count) * kSectorBytes);
    m_blockStart = sectorInTrack * kSectorBytes;
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        if (m_drive.readAudioSectors(m_track.firstSector + sectorInTrack, count, m_block.data()))
            return true;
    }
    m_block.clear();
    m_failed = true;
    return false;
}

// Bytes already copied in this call are not counted when a later block fails; the result is then
// -1.
std::int64_t TrackReader::read(char *buffer, std::int64_t maxBytes)
{
    if (m_failed)
        return -1;
    std::int64_t done = 0;
    // With maxBytes 0 or the position at the end, nothing is copied and 0 is returned.
    while (done < maxBytes && m_position < length()) {
        const std::int64_t inBlock = m_position - m_blockStart;
        if (m_block.empty() || inBlock < 0 || inBlock >= std::int64_t(m_block.size())) {
            if (!fillBlock())
                return -1;
            continue;
        }
        const std::int64_t n =
            std::min<std::int64_t>(maxBytes - done, std::int64_t(m_block.size()) - inBlock);
        std::memcpy(buffer + done, m_block.data() + inBlock, std::size_t(n));
        done += n;
        m_position += n;
    }
    return done;
}

} // namespace cd

/*
 * Puts libcdio behind the Drive interface: openSource opens a .cue path as an image and anything
 * else as a device, LibCdioDrive owns the resulting handle for its whole life, and drives() lists
 * the machine's devices followed by the images named in the environment. Images (the BIN/CUE,
 * cdrdao and NRG drivers) are handled apart throughout: they claim exact audio reads, report a
 * closed tray and a ready disc, refuse door and lock commands, and are read one sector at a time.
 * libcdio's log is silenced before any source is opened.
 */
#include "platform/cd/Cd.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/mmc.h>
#include <cdio/mmc_hl_cmds.h>
#include <cdio/mmc_ll_cmds.h>

#include <QFileInfo>

#include <mutex>

namespace cd {
namespace {

// libcdio writes its warnings to stderr (an image cut short, a drive without a disc); the
// caller reports what matters in its own words.
void silenceLibraryLog()
{
    // call_once installs the empty handler a single time, even when drives() and openDrive() run
    // on different threads.
    static std::once_flag once;
    std::call_once(once, [] { cdio_log_set_handler([](cdio_log_level_t, const char *) {}); });
}

bool isImage(const CdIo_t *cdio)
{
    const driver_id_t id = cdio_get_driver_id(cdio);
    return id == DRIVER_BINCUE || id == DRIVER_CDRDAO || id == DRIVER_NRG;
}

// Empty when the driver gives no hardware information; the outer trim drops the joining space when
// vendor or model is blank.
QString hardwareText(const CdIo_t *cdio)
{
    cdio_hwinfo_t info{};
    if (!cdio_get_hwinfo(cdio, &info))
        return {};
    return (QString::fromLatin1(info.psz_vendor).trimmed() + QLatin1Char(' ') +
            QString::fromLatin1(info.psz_model).trimmed())
        .trimmed();
}

CdIo_t *openSource(const QString &path)
{
    silenceLibraryLog();
    const QByteArray local = QFile::encodeName(path);
    // The suffix test ignores case, so "DISC.CUE" also opens as an image.
    if (path.endsWith(QLatin1String(".cue"), Qt::CaseInsensitive))
        return cdio_open_cue(local.constData());
    return cdio_open(local.constData(), DRIVER_DEVICE);
}

class LibCdioDrive final : public Drive
{
public:
    // Takes ownership of a non-null handle from openSource; the destructor frees it.
    LibCdioDrive(const QString &path, CdIo_t *cdio)
        : m_path(path)
        , m_cdio(cdio)
    {}
    ~LibCdioDrive() override { cdio_destroy(m_cdio); }

    QString path() const override { return m_path; }

    Capabilities capabilities() override
    {
        Capabilities caps;
        cdio_drive_read_cap_t read = 0;
        cdio_drive_write_cap_t write = 0;
        cdio_drive_misc_cap_t misc = 0;
        // Read even for an image, though only a device's bits are used below.
        cdio_get_drive_cap(m_cdio, &read, &write, &misc);
        // Leaves canEject false and maxReadSpeedKBps at 0.
        if (isImage(m_cdio)) {
            // An image reads back exactly and has no door.
            caps.cdAudio = true;
            caps.accurateStream = true;
            return caps;
        }
        caps.cdAudio = (read & CDIO_DRIVE_CAP_READ_CD_DA) != 0;
        caps.canEject = (misc & CDIO_DRIVE_CAP_MISC_EJECT) != 0;
        // The capabilities page: byte 5 bit 1 = CD-DA stream is accurate, bytes 8-9 = the
        // maximum read speed in kB/s (kept by most drives though later revisions drop it).
        unsigned char page[64] = {};
        if (mmc_mode_sense_10(m_cdio, page, sizeof page, CDIO_MMC_CAPABILITIES_PAGE) ==
            DRIVER_OP_SUCCESS) {
            // Bytes 6-7 of the mode header give the length of the block descriptors that sit
            // between the 8-byte header and the page. With no descriptors, at is 8, the accurate
            // bit comes from page[13] and the speed from page[16] and page[17].
            const int descriptors = (page[6] << 8) | page[7];
            const int at = 8 + descriptors;
            // A descriptor length that would push the page past the 64 bytes read leaves both
            // values at their defaults, as a failed sense does.
            if (at + 10 <= int(sizeof page)) {
                caps.accurateStream = (page[at + 5] & 0x02) != 0;
                caps.maxReadSpeedKBps = (page[at + 8] << 8) | page[at + 9];
            }
        }
        return caps;
    }

    Tray tray() override
    {
        if (isImage(m_cdio))
            return Tray::Closed;
        // Any status other than the two known ones, including an error, is Unknown.
        switch (mmc_get_tray_status(m_cdio)) {
        case 0:
            return Tray::Closed;
        case 1:
            return Tray::Open;
        default:
            return Tray::Unknown;
        }
    }

    bool openDoor() override
    {
        if (isImage(m_cdio))
            return false;
        return mmc_eject_media(m_cdio) == DRIVER_OP_SUCCESS;
    }

    bool closeDoor() override
    {
        if (isImage(m_cdio))
            return false;
        return mmc_close_tray(m_cdio) == DRIVER_OP_SUCCESS;
    }

    bool lock() override { return preventRemoval(true); }
    bool unlock() override { return preventRemoval(false); }

    bool discReady() override
    {
        if (isImage(m_cdio))
            return true;
        return mmc_test_unit_ready(m_cdio, 0) == DRIVER_OP_SUCCESS;
    }

    std::vector<Track> tracks() override
    {
        std::vector<Track> list;
        const track_t first = cdio_get_first_track_num(m_cdio);
        const track_t count = cdio_get_num_tracks(m_cdio);
        if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK)
            return list;
        // int rather than track_t, so the sum cannot wrap in the track type.
        for (int n = first; n < first + count; ++n) {
            Track track;
            track.number = n;
            const track_format_t format = cdio_get_track_format(m_cdio, track_t(n));
            track.kind = format == TRACK_FORMAT_AUDIO ? TrackKind::Audio : TrackKind::Data;
            const lsn_t start = cdio_get_track_lsn(m_cdio, track_t(n));
            // Unsigned in libcdio: a short image gives its last track a wrapped length.
            const unsigned int sectors = cdio_get_track_sec_count(m_cdio, track_t(n));
            track.firstSector = start;
            track.sectors = sectors;
            // For example, a start of 150 with a wrapped count of about four billion passes
            // sectors > 0 but exceeds kMaxDiscSectors (450000) and is marked invalid.
            track.valid = start != CDIO_INVALID_LSN && start >= 0 && sectors > 0 &&
                          std::int64_t(start) + std::int64_t(sectors) <= kMaxDiscSectors;
            // An invalid track stays in the list, so numbering and order match the disc, but with
            // no length; TrackReader refuses it.
            if (!track.valid)
                track.sectors = 0;
            list.push_back(track);
        }
        return list;
    }

    bool readAudioSectors(std::int64_t sector, int count, void *buffer) override
    {
        // Also keeps the sector within lsn_t's range before the casts below.
        if (sector < 0 || count <= 0 || sector + count > kMaxDiscSectors)
            return false;
        if (!isImage(m_cdio)) {
            // A device takes the whole run in one command.
            return cdio_read_audio_sectors(m_cdio, buffer, lsn_t(sector), unsigned(count)) ==
                   DRIVER_OP_SUCCESS;
        }
        // An image's read of several sectors reports success when only its first one is in the
        // file; one sector at a time reports each missing sector.
        auto *bytes = static_cast<unsigned char *>(buffer);
        for (int i = 0; i < count; ++i) {
            if (cdio_read_audio_sectors(m_cdio, bytes + std::size_t(i) * kSectorBytes,
                                        lsn_t(sector + i), 1) != DRIVER_OP_SUCCESS)
                return false;
        }
        return true;
    }

private:
    // Images have no door to hold shut, so lock and unlock both report failure for them.
    bool preventRemoval(bool prevent)
    {
        if (isImage(m_cdio))
            return false;
        return mmc_prevent_allow_medium_removal(m_cdio, false, prevent, 0) == DRIVER_OP_SUCCESS;
    }

    QString m_path;
    CdIo_t *m_cdio;
};

} // namespace

std::vector<DriveEntry> drives()
{
    silenceLibraryLog();
    QStringList paths;
    // The device list is freed as soon as its names are copied.
    if (char **devices = cdio_get_devices(DRIVER_DEVICE)) {
        for (char **d = devices; *d; ++d)
            paths << QFile::decodeName(*d);
        cdio_free_device_list(devices);
    }
    // Unset or empty gives no images, since empty pieces are skipped.
    const QString images = qEnvironmentVariable("LUMORA_CD_IMAGES");
    for (const QString &image : images.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        paths << image;

    std::vector<DriveEntry> list;
    for (const QString &path : paths) {
        // Each source is opened only to read its hardware text and is destroyed straight away.
        CdIo_t *cdio = openSource(path);
        if (!cdio) {
            // A drive without a disc may refuse to open; it is still a drive to choose.
            if (!path.endsWith(QLatin1String(".cue"), Qt::CaseInsensitive))
                list.push_back({path, path + QLatin1String(": ")});
            continue;
        }
        // An image usually has no hardware information, so its text ends in ": ".
        list.push_back({path, path + QLatin1String(": ") + hardwareText(cdio)});
        cdio_destroy(cdio);
    }
    return list;
}

std::unique_ptr<Drive> openDrive(const QString &path)
{
    // On success the handle passes to the drive, which destroys it; on failure there is nothing to
    // free.
    CdIo_t *cdio = openSource(path);
    if (!cdio)
        return nullptr;
    return std::make_unique<LibCdioDrive>(path, cdio);
}

} // namespace cd

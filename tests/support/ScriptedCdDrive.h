/*
 * A test drive that forwards path, tracks and sector reads to a wrapped image drive, while door,
 * lock and capabilities are public fields a test sets or reads. openDoor refuses when ejecting is
 * not allowed or the drive is locked. An open door hides the tracks and makes discReady false.
 */
#pragma once

#include "platform/cd/Cd.h"

#include <functional>
#include <memory>

// Wraps an image (the real backend) with a scripted door, lock and capabilities, counts the
// reads and fails those reaching `failFrom` and beyond.
class ScriptedCdDrive final : public cd::Drive
{
public:
    explicit ScriptedCdDrive(std::unique_ptr<cd::Drive> image)
        : m_image(std::move(image))
    {}

    QString path() const override { return m_image->path(); }
    cd::Capabilities capabilities() override { return caps; }
    cd::Tray tray() override { return doorOpen ? cd::Tray::Open : cd::Tray::Closed; }
    bool openDoor() override
    {
        if (!caps.canEject || locked)
            return false;
        doorOpen = true;
        return true;
    }
    bool closeDoor() override
    {
        doorOpen = false;
        return true;
    }
    bool lock() override
    {
        locked = true;
        return true;
    }
    bool unlock() override
    {
        locked = false;
        return true;
    }
    bool discReady() override { return !doorOpen; }
    std::vector<cd::Track> tracks() override
    {
        return doorOpen ? std::vector<cd::Track>{} : m_image->tracks();
    }
    bool readAudioSectors(std::int64_t sector, int count, void *buffer) override
    {
        // Counted and reported before the failure check, so failed reads are counted too.
        ++reads;
        if (onRead)
            onRead(sector);
        // A read fails when any of its sectors reaches failFrom: with failFrom 100, sector 98 and
        // count 2 passes (98 + 2 is not above 100), but count 3 fails; -1 turns this off.
        if (failFrom >= 0 && sector + count > failFrom)
            return false;
        return m_image->readAudioSectors(sector, count, buffer);
    }

    cd::Capabilities caps{true, true, true, 0};
    bool doorOpen = false;
    bool locked = false;
    int reads = 0;
    std::int64_t failFrom = -1;
    std::function<void(std::int64_t sector)> onRead;

private:
    std::unique_ptr<cd::Drive> m_image;
};

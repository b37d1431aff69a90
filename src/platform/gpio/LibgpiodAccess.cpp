// The one file that speaks libgpiod (1.6, the GPIO character device).

#include "platform/gpio/GpiodModule.h"

#include <gpiod.h>

#include <array>
#include <cerrno>

namespace gpio {

namespace {

// Wraps one open libgpiod chip and four line bulks, one per slot, with a flag per slot telling
// whether its bulk holds a live request.
class LibgpiodAccess final : public ChipAccess
{
public:
    ~LibgpiodAccess() override { close(); }

    int open(const QString &chip) override
    {
        // Reopening drops the previous chip and all its claims first.
        close();
        // errno is cleared so a failed lookup that leaves it at zero still returns a nonzero code,
        // ENOENT.
        errno = 0;
        m_chip = gpiod_chip_open_lookup(chip.toLocal8Bit().constData());
        if (!m_chip)
            return errno ? errno : ENOENT;
        return 0;
    }

    void close() override
    {
        // Slots are released before the chip is closed; release() skips unclaimed ones.
        for (int slot = 0; slot < 4; ++slot)
            release(slot);
        if (m_chip)
            gpiod_chip_close(m_chip);
        m_chip = nullptr;
    }

    QString name() const override
    {
        return m_chip ? QString::fromLocal8Bit(gpiod_chip_name(m_chip)) : QString();
    }

    unsigned lineCount() const override { return m_chip ? gpiod_chip_num_lines(m_chip) : 0; }

    int request(int slot, const std::vector<unsigned> &offsets, bool output,
                const std::vector<int> &values) override
    {
        // No open chip, a slot outside 0 to 3 or more lines than a bulk can hold return EINVAL
        // before anything is touched.
        if (!m_chip || slot < 0 || slot >= 4 || offsets.size() > GPIOD_LINE_BULK_MAX_LINES)
            return EINVAL;
        // A slot's earlier request is given up before the slot is filled again.
        release(slot);
        gpiod_line_bulk &bulk = m_bulk[std::size_t(slot)];
        gpiod_line_bulk_init(&bulk);
        for (unsigned offset : offsets) {
            errno = 0;
            gpiod_line *line = gpiod_chip_get_line(m_chip, offset);
            if (!line)
                return errno ? errno : EINVAL;
            gpiod_line_bulk_add(&bulk, line);
        }
        errno = 0;
        // Outputs start at values, one level per offset in the same order.
        const int rc = output ? gpiod_line_request_bulk_output(&bulk, "lumora", values.data())
                              : gpiod_line_request_bulk_input(&bulk, "lumora");
        if (rc != 0) {
            // On failure the bulk is emptied and the slot stays unclaimed, so release() will not
            // touch it.
            gpiod_line_bulk_init(&bulk);
            return errno ? errno : EIO;
        }
        m_claimed[std::size_t(slot)] = true;
        return 0;
    }

    void release(int slot) override
    {
        if (slot < 0 || slot >= 4 || !m_claimed[std::size_t(slot)])
            return;
        gpiod_line_release_bulk(&m_bulk[std::size_t(slot)]);
        gpiod_line_bulk_init(&m_bulk[std::size_t(slot)]);
        m_claimed[std::size_t(slot)] = false;
    }

    int get(int slot, std::vector<int> &values) override
    {
        if (slot < 0 || slot >= 4 || !m_claimed[std::size_t(slot)])
            return EINVAL;
        gpiod_line_bulk &bulk = m_bulk[std::size_t(slot)];
        // values is resized to the request's line count, one level per offset in request order.
        values.resize(gpiod_line_bulk_num_lines(&bulk));
        errno = 0;
        if (gpiod_line_get_value_bulk(&bulk, values.data()) != 0)
            return errno ? errno : EIO;
        return 0;
    }

    int set(int slot, const std::vector<int> &values) override
    {
        if (slot < 0 || slot >= 4 || !m_claimed[std::size_t(slot)])
            return EINVAL;
        gpiod_line_bulk &bulk = m_bulk[std::size_t(slot)];
        // A write must give exactly one level per line of the request.
        if (values.size() != gpiod_line_bulk_num_lines(&bulk))
            return EINVAL;
        errno = 0;
        if (gpiod_line_set_value_bulk(&bulk, values.data()) != 0)
            return errno ? errno : EIO;
        return 0;
    }

    bool present(const QString &chip) override
    {
        // Probes by opening and at once closing the chip, so presence checks hold nothing open.
        gpiod_chip *probe = gpiod_chip_open_lookup(chip.toLocal8Bit().constData());
        if (!probe)
            return false;
        gpiod_chip_close(probe);
        return true;
    }

private:
    gpiod_chip *m_chip = nullptr;
    std::array<gpiod_line_bulk, 4> m_bulk{};
    std::array<bool, 4> m_claimed{};
};

} // namespace

std::unique_ptr<ChipAccess> libgpiodAccess()
{
    return std::make_unique<LibgpiodAccess>();
}

} // namespace gpio

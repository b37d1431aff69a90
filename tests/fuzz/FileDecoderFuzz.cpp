// Feeds arbitrary bytes to the sound file decoder as a file: open, read, seek to a place the
// bytes pick, read again. Every sample it gives must be a number within full scale, whatever the
// file holds; a crash, a hang or a leak is a finding.

#include "FuzzSeeds.h"

#include "platform/audiolib/FileDecoder.h"

#include <QDir>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// Reads up to `budget` frames; aborts on a sample outside full scale or not a number.
void readChecked(audiolib::FileDecoder &decoder, int budget)
{
    std::vector<float> block(4096 * 2);
    while (budget > 0) {
        const int got = decoder.read(block.data(), std::min(budget, 4096));
        if (got <= 0)
            return;
        for (int i = 0; i < got * decoder.channels(); ++i) {
            const float sample = block[static_cast<std::size_t>(i)];
            if (!std::isfinite(sample) || std::fabs(sample) > 1.0f)
                std::abort();
        }
        budget -= got;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Small real files of every format the decoder opens, as the fixture script makes them.
    fuzzseeds::writeIfAsked([] {
        QList<QByteArray> seeds;
        const QDir folder(QStringLiteral(LUMORA_SOUND_FIXTURES));
        for (const QString &name : folder.entryList(QDir::Files)) {
            if (name.endsWith(QLatin1String(".sh")) || name.endsWith(QLatin1String(".py")))
                continue;
            QFile file(folder.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                seeds.append(file.readAll());
        }
        return seeds;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // One file in memory, rewritten for each input: the decoder opens regular files by name.
    static const int fd = memfd_create("fuzz-sound", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    // The last bytes pick the device rate and the seek's target; they are also part of the file.
    const int outRate = size > 0 && (data[size - 1] & 1) ? 48000 : 0;
    std::uint32_t pick = 0;
    for (std::size_t i = size > 4 ? size - 4 : 0; i < size; ++i)
        pick = pick << 8 | data[i];
    auto opened = audiolib::FileDecoder::open(path, outRate);
    if (!opened)
        return 0;
    audiolib::FileDecoder &decoder = *opened.value();
    readChecked(decoder, 8192);
    const std::int64_t length = std::max<std::int64_t>(decoder.lengthFrames(), 1);
    (void)decoder.seek(static_cast<std::int64_t>(
        pick % static_cast<std::uint32_t>(std::min<std::int64_t>(length, 1 << 30))));
    readChecked(decoder, 8192);
    return 0;
}

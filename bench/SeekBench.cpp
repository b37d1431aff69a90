// Seeks into long sound files the way a position slider and start offsets do, and prints
// `name: value` lines per file: how many of the seeks gave other frames than a decode from the
// top gives there (beyond -80 dBFS), and how long a seek and its first block of frames took (the
// median and the slowest). Usage: bench_seek FILE...
#include "platform/audiolib/FileDecoder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kSeeks = 60;
constexpr int kCompared = 4096;     // frames after each target
constexpr float kTolerance = 1e-4f; // -80 dBFS

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_seek FILE...\n");
        return 2;
    }
    int status = 0;
    for (int arg = 1; arg < argc; ++arg) {
        const std::string path = argv[arg];
        const std::string name = std::filesystem::path(path).filename().string();
        auto fresh = audiolib::FileDecoder::open(path);
        if (!fresh) {
            std::printf("seek_%s: skipped (%s)\n", name.c_str(), fresh.error().text().c_str());
            status = 1;
            continue;
        }
        audiolib::FileDecoder &top = *fresh.value();
        const int channels = top.channels();
        const std::int64_t length = top.lengthFrames();
        // Targets spread over the file, the last ones within its last second.
        std::vector<std::int64_t> targets;
        for (int i = 0; i < kSeeks; ++i)
            targets.push_back(i < kSeeks - 5 ? length * i / (kSeeks - 5)
                                             : length - top.rate() * (kSeeks - i) / 5);
        std::sort(targets.begin(), targets.end());
        // One decode from the top keeps the frames after each target.
        std::vector<std::vector<float>> expected(targets.size());
        std::vector<float> block(4096 * static_cast<std::size_t>(channels));
        std::int64_t at = 0;
        for (int n; (n = top.read(block.data(), 4096)) > 0; at += n) {
            for (std::size_t t = 0; t < targets.size(); ++t) {
                auto &want = expected[t];
                const std::int64_t from = std::max(targets[t], at);
                const std::int64_t to = std::min(at + n, targets[t] + kCompared);
                if (from < to)
                    want.insert(want.end(), block.begin() + (from - at) * channels,
                                block.begin() + (to - at) * channels);
            }
        }
        auto opened = audiolib::FileDecoder::open(path);
        audiolib::FileDecoder &decoder = *opened.value();
        int wrong = 0;
        std::vector<double> ms;
        std::vector<float> got(kCompared * static_cast<std::size_t>(channels));
        for (std::size_t t = 0; t < targets.size(); ++t) {
            // Out of order, as an operator moves the slider back and forth.
            const std::size_t i = (t * 37) % targets.size();
            const auto start = std::chrono::steady_clock::now();
            const bool seeked = decoder.seek(targets[i]).ok();
            const int n = seeked ? decoder.read(got.data(), kCompared) : -1;
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            const std::size_t samples = static_cast<std::size_t>(std::max(n, 0) * channels);
            // Decoders whose state settles after a seek (Opus) differ far below hearing.
            if (samples != expected[i].size() ||
                !std::equal(got.begin(), got.begin() + std::ptrdiff_t(samples), expected[i].begin(),
                            [](float a, float b) { return std::fabs(a - b) <= kTolerance; }))
                ++wrong;
        }
        std::sort(ms.begin(), ms.end());
        std::printf("seek_%s_wrong: %d of %zu\n", name.c_str(), wrong, targets.size());
        std::printf("seek_%s_median_ms: %.2f\n", name.c_str(), ms[ms.size() / 2]);
        std::printf("seek_%s_slowest_ms: %.2f\n", name.c_str(), ms.back());
    }
    return status;
}

#pragma once

// A panel's key to the channel playing: the key is pressed at a random moment of the 10 ms
// cycle its reader or send queue runs on, and timed from the press to PlayButtonDown.

#include "audio/Playback.h"
#include "audio/TransportLink.h"

#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using BenchClock = std::chrono::steady_clock;

inline double micros(BenchClock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// `press` sends the key; `release` lets it go and stops the channel once it plays. The times in µs, sorted;
// empty, with a line naming the benchmark, when a press never reached the channel.
inline std::vector<double> keyToPlayMicros(const char *bench, int runs, quint32 seed,
                                           const std::function<void()> &press,
                                           const std::function<void()> &release)
{
    BenchClock::time_point pressedAt;
    std::vector<double> latencies;
    QEventLoop loop;
    transportLink().PlayButtonDown = [&](int c) {
        latencies.push_back(micros(BenchClock::now() - pressedAt));
        PlayButtonDown(c);
        loop.quit();
    };
    QRandomGenerator random(seed);
    for (int i = 0; i < runs; ++i) {
        const std::size_t before = latencies.size();
        QTimer::singleShot(int(random.bounded(10)), Qt::PreciseTimer, [&] {
            pressedAt = BenchClock::now();
            press();
        });
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        timeout.start(1000);
        loop.exec();
        if (latencies.size() == before) {
            std::fprintf(stderr, "%s: key %d did not reach the channel\n", bench, i);
            resetTransportLink();
            return {};
        }
        release();
    }
    resetTransportLink();
    std::sort(latencies.begin(), latencies.end());
    return latencies;
}

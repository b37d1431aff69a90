// A small MIDI time code sender on a JACK server, to try the time code chase by hand:
//   mtc_sender [hh:mm:ss:ff] [seconds] [fps] [delay]   (defaults 00:00:03:00, 10, 25, 0)
// Makes the port "mtc_sender:out", waits until something is connected to it (pick it as the
// MIDI input in the program's settings) and `delay` seconds more, then sends time code from the
// given time for the given number of seconds at 24, 25 or 30 frames a second, and stops.
#include "MtcStream.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char *argv[])
{
    int h = 0, m = 0, s = 3, f = 0;
    if (argc > 1 && std::sscanf(argv[1], "%d:%d:%d:%d", &h, &m, &s, &f) != 4) {
        std::fprintf(stderr, "mtc_sender: the start time reads hh:mm:ss:ff\n");
        return 2;
    }
    const double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
    const int fps = argc > 3 ? std::atoi(argv[3]) : 25;
    const double delay = argc > 4 ? std::atof(argv[4]) : 0.0;
    const int code = fps == 24 ? 0 : fps == 30 ? 3 : 1;
    const int rate = MtcStream::rateOfCode(code);
    MtcStream stream("mtc_sender");
    if (!stream.ok()) {
        std::fprintf(stderr, "mtc_sender: no JACK server answers\n");
        return 1;
    }
    std::printf("mtc_sender: waiting for a connection to %s\n", stream.port().c_str());
    std::fflush(stdout);
    while (!stream.connected())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::duration<double>(delay));

    const long first = ((long(h) * 60 + m) * 60 + s) * rate + f;
    std::vector<std::uint8_t> data;
    for (long frame = first; frame < first + long(seconds * rate); frame += 2)
        MtcStream::appendSequence(data, frame, code);
    std::printf("mtc_sender: sending %d fps from %02d:%02d:%02d:%02d for %.1f s\n", rate, h, m, s,
                f, seconds);
    std::fflush(stdout);
    stream.play(data, rate);
    while (!stream.finished())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::printf("mtc_sender: done\n");
    return 0;
}

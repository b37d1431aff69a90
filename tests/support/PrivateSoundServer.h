#pragma once

#include "support/PrivateServerProcess.h"

#include <QString>

// A PulseAudio daemon of the test's own with one null sink, in a runtime folder of its own and
// answering at an address of its own: the shared server the other cases use stays up. Started,
// stopped and started again as an operator's would be.
class PrivateSoundServer
{
public:
    // `folder` holds its runtime files and its socket; it must outlive the server. Its sink
    // runs at `rate`, and stays there. With `pipe` the sink is a pipe sink (float, stereo),
    // which gives back nothing it has taken, as a sound card without timer scheduling does:
    // what it plays comes out of pipePath(), at the pace of the clock.
    explicit PrivateSoundServer(QString folder, int rate = 48000, bool pipe = false);
    QString pipePath() const;

    // Why no private server can run here (pulseaudio, pactl or parec missing); empty when it can.
    static QString missing();

    // Started and answering within `timeoutMs`, the event loop running meanwhile (a test may
    // be timing how long its UI thread waits).
    bool start(int timeoutMs = 10000);
    // As `kill` does it (SIGTERM): the server shuts down at once, its clients cut off.
    void stop() { m_process.stop(); }
    // The server stops answering but keeps its socket and its clients, as a wedged one does.
    void pause() { m_process.pause(); }
    void resume() { m_process.resume(); }
    // Asked with the event loop running.
    bool answers() const;

    // For PULSE_SERVER, pactl's -s and parec's --server.
    QString address() const;

private:
    QString m_folder;
    int m_rate;
    bool m_pipe;
    PrivateServerProcess m_process;
};

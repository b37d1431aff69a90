#pragma once

#include "tools/CdExtract.h"

#include <QMetaType>
#include <QObject>

#include <thread>

// One extraction at a time on its own thread, so the page, its ticks and the show run on while
// the drive is read. The drive belongs to the worker until finished() (or stopAndWait()): the
// page must not touch it in between. Created and driven on the UI thread.
class CdExtractJob final : public QObject
{
    Q_OBJECT
public:
    explicit CdExtractJob(QObject *parent = nullptr);
    ~CdExtractJob() override; // stops and waits for a running extraction

    // False when one runs already.
    bool start(cd::Drive &drive, const cd::Track &track, const QString &fileName);
    bool running() const { return m_thread.joinable(); }
    // The STOP button: the block being read is finished and the file completed.
    void requestStop() { m_progress.stop = true; }
    // Data bytes written so far (read on the tick) and the track's length in bytes.
    std::int64_t position() const { return m_progress.position; }
    std::int64_t length() const { return m_length; }
    // The program ends: asks for a stop and waits until the file is complete and the door
    // unlocked. finished() is not sent; the result is returned instead.
    tools::CdExtractResult stopAndWait();

signals:
    // On the UI thread, once per start().
    void finished(const tools::CdExtractResult &result);

private:
    void join();

    std::thread m_thread;
    tools::CdExtractProgress m_progress;
    tools::CdExtractResult m_result;
    std::int64_t m_length = 0;
    std::uint64_t m_run = 0; // a finish posted for an earlier run (after stopAndWait) is dropped
};

Q_DECLARE_METATYPE(tools::CdExtractResult)

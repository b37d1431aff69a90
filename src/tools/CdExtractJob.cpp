/*
 * Runs extractTrackToWav on a std::thread and reports back through a queued call to the job's own
 * thread. A run counter lets stopAndWait claim a run so that run's posted finish is dropped.
 */
#include "tools/CdExtractJob.h"

#include "platform/cd/Cd.h"

#include <QMetaObject>

CdExtractJob::CdExtractJob(QObject *parent)
    : QObject(parent)
{}

CdExtractJob::~CdExtractJob()
{
    stopAndWait();
}

bool CdExtractJob::start(cd::Drive &drive, const cd::Track &track, const QString &fileName)
{
    if (running())
        return false;
    m_progress.stop = false;
    m_progress.position = 0;
    m_length = track.valid ? track.bytes() : 0;
    const std::uint64_t run = ++m_run;
    // drive is captured by reference, so it must outlive the thread.
    m_thread = std::thread([this, &drive, track, fileName, run] {
        m_result = tools::extractTrackToWav(drive, track, fileName, m_progress);
        QMetaObject::invokeMethod(
            this,
            [this, run] {
                if (run != m_run || !running())
                    return; // stopAndWait() took this one
                // running() stays true until this join, so start() refuses a new run until the
                // finish has been delivered.
                join();
                emit finished(m_result);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void CdExtractJob::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

tools::CdExtractResult CdExtractJob::stopAndWait()
{
    if (!running())
        return m_result;
    requestStop();
    join();
    // The finish already posted for this run now sees a different m_run and returns without
    // emitting.
    ++m_run;
    return m_result;
}

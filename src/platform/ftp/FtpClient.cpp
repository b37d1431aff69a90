/*
 * Client forwards each request to the Session through run, which hands it to the worker and waits
 * for it to end. Status lines and progress made on the worker are posted as queued calls to m_ui,
 * so they reach the sinks on the thread that built the client. m_cancel is shared with the
 * worker's download, and run's busy check keeps the session to one request at a time.
 */
#include "platform/ftp/FtpClient.h"

#include "platform/archive/ArchiveWorker.h"

#include <QMetaObject>

namespace ftp {

Client::Client()
    : m_session(std::make_unique<Session>())
    , m_worker(std::make_unique<archive::Worker>())
    , m_ui(std::make_unique<QObject>())
{
    // Session status lines come from the worker thread, so they go through say instead of straight
    // to m_status.
    m_session->setStatusSink([this](const QString &line) { say(line); });
}

void Client::say(const QString &line)
{
    // m_status is read when the queued call lands, not when it is posted.
    QMetaObject::invokeMethod(m_ui.get(), [this, line] {
        if (m_status)
            m_status(line);
    }, Qt::QueuedConnection);
}

Client::~Client()
{
    // This order matters: the cancel stops a running download, the wait stops the worker using the
    // session, and only then does disconnect touch the session.
    m_cancel = true;
    m_worker->wait();
    m_session->disconnect();
}

void Client::setStatusSink(StatusSink sink)
{
    m_status = std::move(sink);
}

bool Client::busy() const
{
    return m_worker->busy();
}

std::optional<Error> Client::run(const std::function<std::optional<Error>()> &request)
{
    if (busy())
        return Error{kLibraryBase + 89, QStringLiteral("Another request is running"), {}};
    std::optional<Error> result;
    // The lambda captures by reference because run returns only after the worker has finished it.
    m_worker->run([&]() -> std::optional<archive::Error> {
        const bool wasConnected = m_session->isConnected();
        result = request();
        // The status list's own lines: each request that completed, and the end of a session,
        // whoever ended it. Posted from here, so they follow the request's own lines.
        if (!result)
            say(QStringLiteral("Done"));
        // Comparing the connection state before and after the request catches a session ended by
        // the request itself, such as perform marking a lost connection.
        if (wasConnected && !m_session->isConnected())
            say(QStringLiteral("Disconnected"));
        return std::nullopt;
    });
    return result;
}

std::optional<Error> Client::connect(const Login &login)
{
    return run([&] { return m_session->connect(login); });
}

void Client::disconnect()
{
    run([&] {
        m_session->disconnect();
        return std::optional<Error>();
    });
}

std::optional<Error> Client::list(const QString &remoteFolder, QStringList &lines)
{
    return run([&] { return m_session->list(remoteFolder, lines); });
}

std::optional<Error> Client::size(const QString &remotePath, qint64 &bytes)
{
    return run([&] { return m_session->size(remotePath, bytes); });
}

std::optional<Error> Client::download(const QString &remotePath, const QString &localPath,
    ProgressSink progress)
{
    // This clears a cancel left from an earlier transfer so it cannot stop this one.
    m_cancel = false;
    const ProgressSink onWorker = [this, progress](const Progress &p) {
        // Progress p is copied into the queued call because the worker's value lives only for the
        // callback.
        QMetaObject::invokeMethod(m_ui.get(), [progress, p] {
            if (progress)
                progress(p);
        }, Qt::QueuedConnection);
    };
    return run([&] { return m_session->download(remotePath, localPath, onWorker, &m_cancel); });
}

} // namespace ftp

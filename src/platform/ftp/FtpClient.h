#pragma once

#include "platform/ftp/Ftp.h"

#include <QObject>

#include <atomic>
#include <memory>

namespace archive {
class Worker;
}

namespace ftp {

// The session on a worker thread: each request runs there while the calling UI thread waits in
// a nested event loop, so timers, keys and the show go on. Status lines and progress arrive on
// the UI thread, each completed request followed by "Done" and a session's end by
// "Disconnected". One request at a time: a request made while one runs is refused (busy()).
class Client
{
public:
    using StatusSink = Session::StatusSink;
    using ProgressSink = Session::ProgressSink;

    Client();
    ~Client(); // cancels a transfer, waits for it, then closes the session
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    void setStatusSink(StatusSink sink);
    Session &session() { return *m_session; } // settings and state; not while busy()
    bool busy() const;

    std::optional<Error> connect(const Login &login);
    void disconnect();
    std::optional<Error> list(const QString &remoteFolder, QStringList &lines);
    std::optional<Error> size(const QString &remotePath, qint64 &bytes);
    std::optional<Error> download(const QString &remotePath, const QString &localPath,
        ProgressSink progress);
    // Stops the running transfer; its download call returns kCancelled.
    void cancel() { m_cancel = true; }

private:
    std::optional<Error> run(const std::function<std::optional<Error>()> &request);
    void say(const QString &line); // to the status sink, on the UI thread, in order

    std::unique_ptr<Session> m_session;
    std::unique_ptr<archive::Worker> m_worker;
    std::unique_ptr<QObject> m_ui; // queued calls land on the thread that made the client
    StatusSink m_status;
    std::atomic_bool m_cancel = false;
};

} // namespace ftp

/*
 * Opens the panel's end of a pseudo-terminal in non-blocking mode and watches it with a notifier,
 * so each burst of program output arrives as one received signal. Writes wait for room rather than
 * drop key bytes. When the program closes its end, readAvailable switches the notifier off.
 * sendBytes and listen switch it back on, and closeMaster removes it before closing the
 * descriptor. describeBytes turns bytes into text for messages.
 */
#include "support/panels/PtyLine.h"

#include "support/RawPty.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

PtyLine::PtyLine()
{
    // openRawPty also fills m_slavePath. On a negative descriptor there is no notifier and ok() is
    // false, so listen does nothing and readAvailable and sendBytes return early.
    m_master = openRawPty(O_NONBLOCK, m_slavePath);
    if (m_master < 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &PtyLine::readAvailable);
}

PtyLine::~PtyLine()
{
    closeMaster();
}

void PtyLine::readAvailable()
{
    if (m_master < 0)
        return;
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        // The loop keeps reading until read returns zero or fails, which for a non-blocking
        // descriptor includes EAGAIN once drained, so every chunk waiting now goes out in a single
        // received signal.
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0) {
            // Nobody holds the other end (the program closed its port): stop listening until
            // it opens again, else the notifier fires without end.
            if (n == 0 || errno == EIO)
                m_notifier->setEnabled(false);
            break;
        }
        bytes.append(buffer, n);
    }
    if (!bytes.isEmpty())
        emit received(bytes);
}

void PtyLine::listen()
{
    if (m_notifier)
        m_notifier->setEnabled(true);
}

void PtyLine::sendBytes(const QByteArray &bytes)
{
    if (m_master < 0)
        return;
    // A hang-up may have disabled the notifier; sending turns it on so the program's answer is
    // still read.
    listen();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, bytes.size() - done);
        if (n > 0) {
            done += n;
            continue;
        }
        // The line is full until the program reads: wait for room rather than drop keys.
        pollfd pfd{m_master, POLLOUT, 0};
        // Only EAGAIN waits, for at most 2000 ms at a time. A zero write, any other error or a
        // timeout reports what is left: 8 bytes with 5 written give "3 key bytes could not be
        // sent".
        if (n < 0 && errno == EAGAIN && ::poll(&pfd, 1, 2000) > 0)
            continue;
        emit failed(QStringLiteral("%1 key bytes could not be sent").arg(bytes.size() - done));
        break;
    }
}

void PtyLine::closeMaster()
{
    // The notifier goes first so it never watches a closed descriptor; setting -1 makes a later
    // call, such as the destructor's, close nothing.
    m_notifier.reset();
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

QString describeBytes(const QByteArray &bytes)
{
    QString out;
    // Example: bytes 27, 65, 10 give "<ESC>A<10>"; bytes from 127 up, read as unsigned, show as
    // their number.
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == 27)
            out += QStringLiteral("<ESC>");
        else if (b >= 32 && b < 127)
            out += QChar(b);
        else
            out += QStringLiteral("<%1>").arg(b);
    }
    return out;
}

/*
 * Emulates the device at the far end of the remote serial line for tests. A pseudo-terminal stands
 * in for the port, and every carriage-return-ended line the program sends is parsed into a Screen
 * model. Simulator owns the master side and reads whatever arrives when its notifier fires. It
 * splits the input into lines and feeds each to Screen::apply, recording the line, any parse error
 * and a lineDecoded signal. Screen keeps texts keyed by position, a list of drawn areas, and the
 * current modes and counters that later commands read. Key presses go the other way through
 * sendBytes, which also re-arms reading.
 */
#include "Lr1Simulator.h"

#include <QRegularExpression>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace lr1sim {

namespace {

// Decimal parameters separated by commas, exactly count of them.
std::optional<QVector<int>> numbers(const QByteArray &text, int count)
{
    // Each part must be one or more ASCII digits, so a sign, a space or an empty part rejects the
    // whole text. For example, "10,20" with count 2 gives {10, 20}, while "10,,20" splits into
    // three parts and fails on the count.
    const QList<QByteArray> parts = text.split(',');
    if (parts.size() != count)
        return std::nullopt;
    QVector<int> values;
    for (const QByteArray &p : parts) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        if (!digits.match(QString::fromLatin1(p)).hasMatch())
            return std::nullopt;
        values << p.toInt();
    }
    return values;
}

bool inside(int x, int y, const Area &a)
{
    // Bounds are inclusive and the corners may come in either order. An area from (10,5) to (2,8)
    // holds every x from 2 to 10 and every y from 5 to 8.
    return x >= std::min(a.x1, a.x2) && x <= std::max(a.x1, a.x2) && y >= std::min(a.y1, a.y2)
           && y <= std::max(a.y1, a.y2);
}

bool controllerKnown(const QByteArray &c)
{
    // Accepts the fixed controller names exactly, plus F followed by digits and then ",3".
    static const QRegularExpression fontCommand(QStringLiteral("^F[0-9]+,3$"));
    return c == "Y11" || c == "Y12" || c == "Y14" || c == "Z" || c == "P" || c == "M"
           || c == "G" || c == "E" || c == "T" || fontCommand.match(QString::fromLatin1(c)).hasMatch();
}

} // namespace

bool Screen::apply(const QByteArray &line, QString *error)
{
    const auto fail = [&](const char *why) {
        if (error)
            *error = QString::fromLatin1(why) + QStringLiteral(": ") + describe(line);
        return false;
    };
    // The double escape is tested before the single one, since every double-escape line also
    // starts with one escape.
    if (line.startsWith("\x1b\x1b")) {
        const QByteArray c = line.mid(2);
        if (!controllerKnown(c))
            return fail("unknown controller command");
        // Every known controller command is logged. Z sets contrast back to 5, and P and M step it
        // by one with no bound. F sets the font used by later texts: in "F12,3" the comma is at
        // index 3, so mid(1, 2) gives 12.
        controllers << c;
        if (c == "Z")
            contrast = 5;
        else if (c == "P")
            ++contrast;
        else if (c == "M")
            --contrast;
        else if (c.startsWith('F'))
            font = c.mid(1, c.indexOf(',') - 1).toInt();
        return true;
    }
    if (line.startsWith('\x1b')) {
        const QByteArray c = line.mid(1);
        if (c != "e" && c != "2" && c != "H")
            return fail("unknown exit command");
        exits << c;
        return true;
    }
    // A clear drops all texts and areas and counts how many clears were seen.
    if (line == "DL") {
        texts.clear();
        areas.clear();
        ++clears;
        return true;
    }
    // These lines are accepted and change nothing.
    if (line == "F65535" || line == "J1" || line == "J0" || line == "R1")
        return true;
    if (line.isEmpty())
        return fail("empty line");
    const char command = line.at(0);
    const QByteArray rest = line.mid(1);
    // Only the first two commas split a text command, so the text itself may hold commas.
    // "Z10,20,A,B" places "A,B" at (10,20) with the current font and text mode, replacing any text
    // already at that position.
    if (command == 'Z') {
        const int first = rest.indexOf(',');
        const int second = first < 0 ? -1 : rest.indexOf(',', first + 1);
        if (second < 0)
            return fail("text without position");
        const auto pos = numbers(rest.left(second), 2);
        if (!pos)
            return fail("bad text position");
        texts[{(*pos)[0], (*pos)[1]}] = {(*pos)[0], (*pos)[1], rest.mid(second + 1), font, textMode};
        return true;
    }
    int count = 0;
    switch (command) {
    // Sets the parameter count each command needs; any other letter fails.
    case 'G': case 'B': case 'K': case 'E': case 'L': case 'I': count = 4; break;
    case 'N': count = 5; break;
    case 'C': count = 6; break;
    case 'Q': count = 2; break;
    case 'V': case 'M': count = 1; break;
    default: return fail("unknown command");
    }
    const auto v = numbers(rest, count);
    if (!v)
        return fail("bad parameters");
    // V, M and Q only set state that later commands read. Q takes two numbers, but only the first
    // is kept as the line width.
    if (command == 'V') {
        drawMode = (*v)[0];
        return true;
    }
    if (command == 'M') {
        textMode = (*v)[0];
        return true;
    }
    if (command == 'Q') {
        lineWidth = (*v)[0];
        return true;
    }
    // The area carries the draw mode and line width in force now. Only N, with five numbers, gives
    // a nonzero fifth value.
    Area a{command, (*v)[0], (*v)[1], (*v)[2], (*v)[3], drawMode, lineWidth,
           count == 5 ? (*v)[4] : 0};
    // In draw mode 2, a K command removes earlier K frames with exactly the same corners and is
    // not recorded itself.
    if (command == 'K' && drawMode == 2) {
        // Erasing a frame drawn there before.
        areas.erase(std::remove_if(areas.begin(), areas.end(), [&](const Area &o) {
            return o.kind == 'K' && o.x1 == a.x1 && o.y1 == a.y1 && o.x2 == a.x2 && o.y2 == a.y2;
        }), areas.end());
        return true;
    }
    if (command == 'L') {
        // A cleared area takes the texts that start in it and the fills inside it.
        for (auto it = texts.begin(); it != texts.end();) {
            if (inside(it->x, it->y, a))
                it = texts.erase(it);
            else
                ++it;
        }
        areas.erase(std::remove_if(areas.begin(), areas.end(), [&](const Area &o) {
            return (o.kind == 'E' || o.kind == 'I') && inside(o.x1, o.y1, a) && inside(o.x2, o.y2, a);
        }), areas.end());
    }
    areas << a;
    return true;
}

std::optional<TextItem> Screen::textAt(int x, int y) const
{
    // Lookup is by exact starting position only.
    const auto it = texts.find({x, y});
    if (it == texts.end())
        return std::nullopt;
    return *it;
}

bool Screen::has(char kind, int x1, int y1, int x2, int y2) const
{
    // Corners must match in the order they were drawn, so the same rectangle given with swapped
    // corners is not found.
    return std::any_of(areas.begin(), areas.end(), [&](const Area &a) {
        return a.kind == kind && a.x1 == x1 && a.y1 == y1 && a.x2 == x2 && a.y2 == y2;
    });
}

QVector<Area> Screen::within(char kind, int xFrom, int xTo) const
{
    QVector<Area> found;
    for (const Area &a : areas) {
        // Only the horizontal extent is tested; y is ignored.
        if (a.kind == kind && std::min(a.x1, a.x2) >= xFrom && std::max(a.x1, a.x2) <= xTo)
            found << a;
    }
    return found;
}

Simulator::Simulator()
{
    // Any failure here leaves m_master at -1, with no notifier and an empty slave path, and the
    // other methods then do nothing.
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master < 0)
        return;
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        ::close(m_master);
        m_master = -1;
        return;
    }
    m_slavePath = QString::fromLocal8Bit(ptsname(m_master));
    // Raw bytes both ways, as on a serial line.
    const int slave = ::open(ptsname(m_master), O_RDWR | O_NOCTTY);
    if (slave >= 0) {
        // The settings belong to the terminal, so they stay in force after this short-lived
        // descriptor is closed.
        termios tio{};
        tcgetattr(slave, &tio);
        cfmakeraw(&tio);
        tcsetattr(slave, TCSANOW, &tio);
        ::close(slave);
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &Simulator::readAvailable);
}

Simulator::~Simulator()
{
    closeMaster();
}

void Simulator::readAvailable()
{
    if (m_master < 0)
        return;
    char buffer[4096];
    for (;;) {
        // The master is non-blocking, so the loop drains everything waiting and ends when read
        // reports no more data.
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0) {
            // Nobody holds the other end (the program closed its port): stop listening until
            // it opens again, else the notifier fires without end.
            if (n == 0 || errno == EIO)
                m_notifier->setEnabled(false);
            break;
        }
        bytesReceived += n;
        m_partial.append(buffer, n);
    }
    int end;
    // Only complete lines are taken. Bytes after the last carriage return stay in m_partial until
    // a later read completes them.
    while ((end = m_partial.indexOf('\r')) >= 0) {
        const QByteArray line = m_partial.left(end);
        m_partial.remove(0, end + 1);
        QString why;
        if (!screen.apply(line, &why))
            errors << why;
        // A line that fails to parse is still recorded and signalled, with its reason kept in
        // errors.
        lines << line;
        emit lineDecoded(line);
    }
}

void Simulator::listen()
{
    if (m_notifier)
        m_notifier->setEnabled(true);
}

void Simulator::sendBytes(const QByteArray &bytes)
{
    if (m_master < 0)
        return;
    // Sending re-enables the notifier, which readAvailable turns off when the other end is closed.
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
        // Waits up to two seconds for room. A timeout, another error or a zero-byte write records
        // how many bytes were left and gives up on the rest.
        if (n < 0 && errno == EAGAIN && ::poll(&pfd, 1, 2000) > 0)
            continue;
        errors << QStringLiteral("%1 key bytes could not be sent").arg(bytes.size() - done);
        break;
    }
}

void Simulator::pressKey(int key)
{
    // Two bytes: the key's code and the report's end.
    const char report[] = {char(key), 0};
    sendBytes(QByteArray(report, 2));
}

void Simulator::releaseAll()
{
    // Uses the same two-byte shape as pressKey, with a fixed code.
    const char report[] = {char(109), 0};
    sendBytes(QByteArray(report, 2));
}

void Simulator::closeMaster()
{
    // The notifier is reset first so it never watches a closed descriptor. Setting m_master to -1
    // makes a later call skip the close.
    m_notifier.reset();
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

QString describe(const QByteArray &line)
{
    QString out;
    // Escape shows as <ESC>, printable ASCII as itself and any other byte as its decimal value, so
    // ESC ESC Z CR reads "<ESC><ESC>Z<13>".
    for (const char ch : line) {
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

} // namespace lr1sim

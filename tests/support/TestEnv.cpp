/*
 * Shared helpers for the tests: a temporary XDG environment, a pseudo-terminal the test drives
 * from the master end, fixture file access, damaged fixture copies, and a guard that drops
 * file-permission capabilities on the calling thread. TempConfig swaps the three XDG variables in
 * its constructor and restores the saved values in its destructor, so it must outlive anything
 * that reads them. PtyPair owns the master descriptor from openRawPty until closeMaster or
 * destruction; after closeMaster, write and waiting do nothing.
 */
#include "support/TestEnv.h"

#include "support/RawPty.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

// Splits on 'x', so "1280x800" gives 1280 by 800. An unset variable yields one part and so an
// empty size, and a part that is not a number becomes 0.
QSize requestedTestScreen()
{
    const QList<QByteArray> parts = qgetenv("LUMORA_TEST_SCREEN").split('x');
    if (parts.size() != 2)
        return {};
    return QSize(parts[0].toInt(), parts[1].toInt());
}

TempConfig::TempConfig()
    : m_oldConfig(qgetenv("XDG_CONFIG_HOME"))
    , m_oldData(qgetenv("XDG_DATA_HOME"))
    , m_oldRuntime(qgetenv("XDG_RUNTIME_DIR"))
{
    // Only the variables are set here; the folders are not created, and the temporary folder's own
    // path serves as the runtime folder.
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", m_dir.path().toLocal8Bit());
}

TempConfig::~TempConfig()
{
    // Runs before the QTemporaryDir member is destroyed, so turning off auto-removal here keeps
    // its contents for inspection.
    if (::testing::Test::HasFailure()) {
        m_dir.setAutoRemove(false);
        std::fprintf(stderr, "kept test folder %s\n", qPrintable(m_dir.path()));
    }
    qputenv("XDG_CONFIG_HOME", m_oldConfig);
    // An unset data variable is unset again rather than set to an empty value.
    if (m_oldData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", m_oldData);
    qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
}

PtyPair::PtyPair()
{
    m_master = openRawPty(0, m_slavePath);
}

PtyPair::~PtyPair()
{
    if (m_master >= 0)
        ::close(m_master);
}

QByteArray PtyPair::read(int timeoutMs)
{
    QByteArray out;
    pollfd pfd{m_master, POLLIN, 0};
    // The first poll waits the full timeout. After each chunk the wait drops to 2 ms, so a 200 ms
    // call returns about 2 ms after the last byte arrives.
    int wait = timeoutMs;
    while (::poll(&pfd, 1, wait) > 0 && (pfd.revents & POLLIN)) {
        char buf[4096];
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, int(n));
        wait = 2;   // drain what follows closely, then stop
    }
    return out;
}

QByteArray PtyPair::readUntil(const QByteArray &expected, int timeoutMs)
{
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // Only the length is compared, not the content. Each read gets the time left, at least 1 ms.
    while (out.size() < expected.size() && !clock.hasExpired(timeoutMs))
        out += read(static_cast<int>(std::max<qint64>(1, timeoutMs - clock.elapsed())));
    return out;
}

int PtyPair::waiting() const
{
    int count = 0;
    // FIONREAD gives the bytes the master can read now; a closed master or a failing ioctl counts
    // as 0.
    return m_master >= 0 && ::ioctl(m_master, FIONREAD, &count) == 0 ? count : 0;
}

void PtyPair::closeMaster()
{
    if (m_master >= 0)
        ::close(m_master);
    // Marked closed so the destructor does not close the descriptor again.
    m_master = -1;
}

void PtyPair::write(const QByteArray &bytes)
{
    if (m_master >= 0)
        (void)!::write(m_master, bytes.constData(), size_t(bytes.size()));
}

QString fixturePath(const QString &name)
{
    QString dir = qEnvironmentVariable("LUMORA_FIXTURES");
    // LUMORA_FIXTURES overrides the folder compiled in from LUMORA_SOURCE_DIR.
    if (dir.isEmpty())
        dir = QStringLiteral(LUMORA_SOURCE_DIR "/tests/fixtures");
    return dir + QLatin1Char('/') + name;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

QString writeDamagedCopy(const QString &fixture, const QString &path, int garbage)
{
    QByteArray bytes = fileBytes(fixturePath(fixture));
    // A fixed seed gives the same noise on every run, so a failure reproduces.
    std::mt19937 random(50);
    QByteArray noise(garbage, Qt::Uninitialized);
    for (char &byte : noise)
        byte = static_cast<char>(random());
    // The noise is inserted, not overwritten, so the file grows by garbage bytes. A 1000-byte
    // fixture gets the noise at offset 400.
    bytes.insert(bytes.size() * 2 / 5, noise);
    writeFileBytes(path, bytes);
    return path;
}

namespace {

// capget and capset by their system calls: they act on the calling thread alone.
bool threadCapabilities(bool set, __user_cap_data_struct (&data)[2])
{
    // Version 3 takes two data structs, covering capabilities 0 to 63; pid 0 means the calling
    // thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

} // namespace

PermissionsAsUser::PermissionsAsUser()
{
    __user_cap_data_struct data[2]{};
    if (!threadCapabilities(false, data))
        return;
    std::memcpy(m_saved, data, sizeof data);
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        data[cap / 32].effective &= ~(1u << (cap % 32));
    // If capget or capset fails, m_dropped stays false and the destructor leaves the thread alone.
    m_dropped = threadCapabilities(true, data);
}

PermissionsAsUser::~PermissionsAsUser()
{
    if (!m_dropped)
        return;
    __user_cap_data_struct data[2]{};
    std::memcpy(data, m_saved, sizeof data);
    threadCapabilities(true, data);
}

#pragma once

#include <QString>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

// Opens a pseudo-terminal's master end (with `flags` besides read-write and no controlling
// terminal) and sets its far end raw: no echo, no line editing, no CR/LF translation, as on a
// serial line. Gives the master's descriptor and the far end's path, or -1 when none was made.
inline int openRawPty(int flags, QString &slavePath)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY | flags);
    if (master < 0)
        return -1;
    if (grantpt(master) != 0 || unlockpt(master) != 0) {
        ::close(master);
        return -1;
    }
    slavePath = QString::fromLocal8Bit(ptsname(master));
    const int slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
    if (slave >= 0) {
        termios tio{};
        tcgetattr(slave, &tio);
        cfmakeraw(&tio);
        tcsetattr(slave, TCSANOW, &tio);
        ::close(slave);
    }
    return master;
}

#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>

#include <gtest/gtest.h>

// A private config, data and runtime folder for one test: XDG_CONFIG_HOME, XDG_DATA_HOME and
// XDG_RUNTIME_DIR point into a temporary folder that is kept when the test fails, so what was
// written can be read.
class TempConfig
{
public:
    TempConfig();
    ~TempConfig();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldConfig;
    QByteArray m_oldData;
    QByteArray m_oldRuntime;
};

// A pseudo-terminal pair: the program opens slavePath() as its serial port, the test reads and
// writes the other end.
class PtyPair
{
public:
    PtyPair();
    ~PtyPair();
    bool ok() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }
    // Everything the program wrote so far (waits up to timeoutMs for the first byte).
    QByteArray read(int timeoutMs = 200);
    // What the program wrote, read until it holds `expected`'s length (a write may reach the far
    // end in pieces) or `timeoutMs` has passed.
    QByteArray readUntil(const QByteArray &expected, int timeoutMs = 5000);
    void write(const QByteArray &bytes);
    // Bytes that have reached the far end and wait there to be read.
    int waiting() const;
    // The far end goes away, as a pulled adapter does.
    void closeMaster();

private:
    int m_master = -1;
    QString m_slavePath;
};

// The screen a case named "...OnScreen<W>x<H>..." was started with when it runs alone (as CTest
// runs every case); an empty size when it runs among others on the default screen.
QSize requestedTestScreen();

// A fixture file of tests/fixtures.
QString fixturePath(const QString &name);

// A file's bytes (empty when it cannot be read).
QByteArray fileBytes(const QString &path);
// Writes the bytes, making the folder when missing; a failure fails the test.
void writeFileBytes(const QString &path, const QByteArray &bytes);
// Writes a damaged copy of a fixture to `path`: `garbage` random bytes put in at two fifths of
// the file, the same every run.
QString writeDamagedCopy(const QString &fixture, const QString &path, int garbage = 700);

// While it lives, the calling thread checks file permissions as any user does, even as root
// (CI runs as root): it drops the overriding capabilities from its effective set and takes
// them back at the end. Other threads keep theirs.
class PermissionsAsUser
{
public:
    PermissionsAsUser();
    ~PermissionsAsUser();
    PermissionsAsUser(const PermissionsAsUser &) = delete;
    PermissionsAsUser &operator=(const PermissionsAsUser &) = delete;

private:
    std::uint32_t m_saved[6] = {};
    bool m_dropped = false;
};

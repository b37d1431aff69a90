#pragma once

#include <QString>

namespace keyring {

// Secrets kept by the desktop keyring of the logged-in user (Secret Service), never in our own
// files. Calls block until the keyring answers; queued events may run meanwhile.

enum class Status {
    Ok,
    NotFound,      // the keyring works but holds nothing under that name
    Unavailable,   // no keyring could be reached, or it refused; error() says why
};

struct Result
{
    Status status = Status::Unavailable;
    QString secret;    // read: the secret when status is Ok
    QString error;     // a readable reason when status is Unavailable
};

class Keyring
{
public:
    virtual ~Keyring() = default;
    virtual Result read(const QString &name) = 0;
    virtual Result write(const QString &name, const QString &secret) = 0;
    virtual Result remove(const QString &name) = 0;
};

// The keyring in force: the desktop's unless a test installed another.
Keyring &service();
// Installs a keyring (not owned); nullptr returns to the desktop's.
void setService(Keyring *keyring);

} // namespace keyring

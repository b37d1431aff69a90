/*
 * In-memory keyring for tests: constructing one installs it as the service and destroying it
 * restores the desktop keyring. Clearing reachable makes every call fail as Unavailable.
 */
#pragma once

#include "platform/keyring/Keyring.h"

#include <QMap>

namespace keyring {

// The test double: secrets in memory, or a keyring that cannot be reached. Installs itself for
// its lifetime.
class MemoryKeyring final : public Keyring
{
public:
    MemoryKeyring() { setService(this); }
    ~MemoryKeyring() override { setService(nullptr); }

    QMap<QString, QString> secrets;
    // Checked first in each call, so an unreachable keyring neither reads nor changes secrets.
    bool reachable = true;

    Result read(const QString &name) override
    {
        if (!reachable)
            return unreachable();
        if (!secrets.contains(name))
            return {Status::NotFound, {}, {}};
        return {Status::Ok, secrets.value(name), {}};
    }
    Result write(const QString &name, const QString &secret) override
    {
        if (!reachable)
            return unreachable();
        secrets.insert(name, secret);
        return {Status::Ok, {}, {}};
    }
    Result remove(const QString &name) override
    {
        if (!reachable)
            return unreachable();
        // Removing a name that is not held still returns Ok.
        secrets.remove(name);
        return {Status::Ok, {}, {}};
    }

private:
    static Result unreachable() { return {Status::Unavailable, {}, QStringLiteral("no keyring")}; }
};

} // namespace keyring

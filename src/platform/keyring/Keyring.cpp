/*
 * Keyring backed by the desktop keyring through QtKeychain, under the fixed service name: each
 * read, write or remove builds a job and hands it to run(), which waits for it and maps its
 * outcome to a Result. service() returns the desktop keyring until setService installs another.
 */
#include "platform/keyring/Keyring.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace keyring {
namespace {

const QString kService = QStringLiteral("Lumora");
// A keyring that does not answer at all must not hang the program.
constexpr int kTimeoutMs = 15000;

Result run(QKeychain::Job &job)
{
    // The job lives on the caller's stack, so it must not delete itself.
    job.setAutoDelete(false);
    // No fallback to unencrypted storage: an unreachable keyring is an error.
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    job.start();
    // A job that finished inside start() already called quit, which has no effect before exec;
    // without this check the loop would sit out the full timeout.
    if (!finished)
        loop.exec();
    if (!finished)
        return {Status::Unavailable, {}, QStringLiteral("the keyring did not answer")};
    switch (job.error()) {
    case QKeychain::NoError: return {Status::Ok, {}, {}};
    case QKeychain::EntryNotFound: return {Status::NotFound, {}, {}};
    // Every other error, including a refused keyring, becomes Unavailable with the job's reason.
    default: return {Status::Unavailable, {}, job.errorString()};
    }
}

class DesktopKeyring final : public Keyring
{
public:
    Result read(const QString &name) override
    {
        QKeychain::ReadPasswordJob job(kService);
        job.setKey(name);
        Result result = run(job);
        // The secret is taken only on success; on NotFound or Unavailable it stays empty.
        if (result.status == Status::Ok)
            result.secret = job.textData();
        return result;
    }
    Result write(const QString &name, const QString &secret) override
    {
        QKeychain::WritePasswordJob job(kService);
        job.setKey(name);
        job.setTextData(secret);
        return run(job);
    }
    Result remove(const QString &name) override
    {
        QKeychain::DeletePasswordJob job(kService);
        job.setKey(name);
        return run(job);
    }
};

DesktopKeyring g_desktop;
Keyring *g_current = &g_desktop;

} // namespace

Keyring &service()
{
    return *g_current;
}

void setService(Keyring *keyring)
{
    // nullptr returns to the desktop keyring.
    g_current = keyring ? keyring : &g_desktop;
}

} // namespace keyring

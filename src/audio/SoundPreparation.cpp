#include "audio/SoundPreparation.h"

#include "audio/LMAEngine.h"
#include "core/Helpers.h"

#include <QEventLoop>
#include <QObject>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

namespace {

using audiolib::AudioLib;

// A file opened for one load. The worker writes the outcome, the UI thread reads it.
struct Request
{
    QString path;
    int device = 0;
    std::uint32_t flags = 0;
    std::mutex mutex;
    bool done = false;                               // under mutex
    std::unique_ptr<AudioLib::PreparedStream> stream; // under mutex
};

class Preparation
{
public:
    Preparation()
    {
        // Opening is mostly waiting for the disk and decoding a short block: a few files at
        // once, without taking every core from the show.
        m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
        // Recalls come minutes apart in a show: workers made anew for each one would cost its
        // first channels their start (an idle worker costs nothing).
        m_pool.setExpiryTimeout(-1);
    }
    ~Preparation() { m_pool.waitForDone(); }

    void start(int c, std::shared_ptr<Request> request,
               std::shared_ptr<AudioLib::StreamPreparer> preparer)
    {
        m_requests[std::size_t(c)] = request;
        m_pool.start([this, request, preparer, hook = m_hook] {
            if (hook)
                hook(request->path);
            auto prepared = preparer->prepare(request->path.toStdString());
            {
                std::lock_guard lock(request->mutex);
                request->done = true;
                if (prepared)
                    request->stream = std::move(prepared.value());
            }
            QMetaObject::invokeMethod(&m_context, [this] { wakeWaiters(); }, Qt::QueuedConnection);
        });
    }

    std::shared_ptr<Request> &request(int c) { return m_requests[std::size_t(c)]; }

    void wait(const std::shared_ptr<Request> &request)
    {
        while (!isDone(*request)) {
            QEventLoop loop;
            m_waiting.push_back(&loop);
            loop.exec();
            std::erase(m_waiting, &loop);
        }
    }

    void dropAll()
    {
        for (auto &request : m_requests)
            request.reset();
    }

    // Workers under way keep the hook they started with: they end first.
    void setHook(std::function<void(const QString &)> hook)
    {
        m_pool.waitForDone();
        m_hook = std::move(hook);
    }

private:
    std::function<void(const QString &)> m_hook;
    static bool isDone(Request &request)
    {
        std::lock_guard lock(request.mutex);
        return request.done;
    }
    void wakeWaiters()
    {
        for (QEventLoop *loop : m_waiting)
            loop->quit();
    }

    std::array<std::shared_ptr<Request>, kAudioChannels> m_requests;
    std::vector<QEventLoop *> m_waiting;
    QObject m_context;
    // Last, so it is gone first: no worker outlives what it reports to.
    QThreadPool m_pool;
};

Preparation &preparation()
{
    static Preparation instance;
    return instance;
}


} // namespace

std::uint32_t channelStreamFlags(std::uint32_t speakerFlags)
{
    return lmaEngine().BitResolution != 16 ? speakerFlags | audiolib::Flag::kFloat : speakerFlags;
}

void prepareChannelSound(int c, const QString &path, int device, std::uint32_t speakerFlags)
{
    CHECK_OR(isChannel(c, true), return);
    Preparation &p = preparation();
    p.request(c).reset();
    if (!audioLib() || path.isEmpty())
        return;
    const std::uint32_t flags = channelStreamFlags(speakerFlags);
    auto preparer = audioLib()->fileStreamPreparer(device, flags);
    if (!preparer)
        return;
    auto request = std::make_shared<Request>();
    request->path = path;
    request->device = device;
    request->flags = flags;
    p.start(c, std::move(request),
            std::shared_ptr<AudioLib::StreamPreparer>(std::move(preparer.value())));
}

bool channelSoundPreparing(int c)
{
    return isChannel(c, true) && preparation().request(c) != nullptr;
}

void waitForChannelSound(int c, const QString &path)
{
    CHECK_OR(isChannel(c, true), return);
    // Held here: a load of the channel inside the wait may give the request up.
    const std::shared_ptr<Request> request = preparation().request(c);
    if (request && request->path == path)
        preparation().wait(request);
}

std::unique_ptr<AudioLib::PreparedStream>
takeChannelSound(int c, const QString &path, int device, std::uint32_t flags)
{
    CHECK_OR(isChannel(c, true), return {});
    const std::shared_ptr<Request> request = std::move(preparation().request(c));
    if (!request)
        return {};
    std::lock_guard lock(request->mutex);
    if (!request->done || request->path != path || request->device != device
        || request->flags != flags)
        return {};
    return std::move(request->stream);
}

void dropPreparedSounds()
{
    preparation().dropAll();
}

void setSoundPreparationHook(std::function<void(const QString &path)> hook)
{
    preparation().setHook(std::move(hook));
}

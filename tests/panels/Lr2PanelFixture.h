#pragma once

#include "core/ChannelModel.h"
#include "support/panels/Lr2Simulator.h"

#include "support/MainRoadFixture.h"

#include "panels/RemotePanels.h"
#include "panels/RemotePort.h"
#include "panels/lr2/EA408Display.h"

#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "panels/ComQueue.h"
#include "platform/serial/SerialPort.h"
#include "presets/SceneMemory.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// What the LR-2 code queued, taken out of the send queue entry by entry and fed to the
// simulator's display model, without a port: the drawing tests read the panel as it shows it.
class QueuedLr2
{
public:
    // Every entry waiting, in order; the queue is empty afterwards.
    QVector<QByteArray> take()
    {
        QVector<QByteArray> batch;
        ComQueueState &q = comQueue();
        while (!q.ComQueueText[q.ComQueueOut].isEmpty()) {
            const QByteArray entry = q.ComQueueText[q.ComQueueOut].toLatin1();
            q.ComQueueText[q.ComQueueOut].clear();
            q.ComQueueOut = std::int16_t((q.ComQueueOut + 1) % ComQueueState::kRing);
            screen.feed(entry);
            batch << entry;
        }
        return batch;
    }
    QByteArray takeBytes()
    {
        QByteArray all;
        for (const QByteArray &e : take())
            all += e;
        return all;
    }

    lr2sim::Screen screen;
};

inline QByteArray esc(const char *command)
{
    return QByteArray(1, 0x1B) + command;
}

// The main window with its remote port on the LR-2 simulator's pseudo-terminal, over the
// engine on the offline device; the port is switched on through the store keys as the remote
// page does it, and keys go through the window's receive event.
class Lr2Panel : public MainRoad
{
protected:
    void SetUp() override
    {
        lr2::resetEA408Display();
        ClearComQueue();
        // Presets left by earlier tests would be recalled by the preset keys.
        sceneMemory().lbx_SceneMemory = PresetList();
        MainRoad::SetUp();
        remote = std::make_unique<RemotePort>();
        installPanels();
        ASSERT_TRUE(sim->ok());
    }
    void TearDown() override
    {
        if (sim) {
            EXPECT_EQ(sim->errors(), QStringList{});
        }
        ClearComQueue();
        remote.reset();
        MainRoad::TearDown();
        installPanels(false);
        settingsStore().setText(SettingKey::ComMode, QStringLiteral("User"));
        lr2::resetEA408Display();
    }

    serial::Port *port() const
    {
        return remote ? remote->Com1() : nullptr;
    }
    QTimer *comTimer() const { return remote->ComTimer(); }

    // "Remote LR-2" chosen and the port switched on, on the simulator's line.
    void start()
    {
        SettingsStore &store = settingsStore();
        store.setText(SettingKey::ComMode, QStringLiteral("LR-2"));
        store.setText(SettingKey::ComPort, sim->slavePath());
        store.setFlag(SettingKey::EnableCom, false);
        store.setFlag(SettingKey::EnableCom, true);
        ASSERT_TRUE(port() && port()->isOpen());
    }
    // Until the queue is sent and the simulator holds every byte of it.
    bool drawn(int timeoutMs = 20000)
    {
        const bool sent = QTest::qWaitFor(
            [] {
                const ComQueueState &q = comQueue();
                return q.ComQueueText[q.ComQueueOut].isEmpty();
            },
            timeoutMs);
        if (port() && port()->isOpen())
            port()->waitForWritten(1000);
        sim->readAvailable();
        return sent;
    }
    // Until the program has read every key sent so far: a byte no key sends comes last.
    bool settle()
    {
        constexpr int kSentinel = 127;
        const int before = remote->bytesRead();
        sim->sendBytes(QByteArray(1, char(kSentinel)));
        const bool read = QTest::qWaitFor(
            [&] { return remote->bytesRead() > before && remote->lastByte() == kSentinel; },
            10000);
        EXPECT_TRUE(read);
        return read;
    }
    // A sound in the channel's list, selected and loaded.
    void loadSound(int c, const QString &name, int seconds = 4)
    {
        const QString path =
            writeWav(file(name + QStringLiteral(".wav")), 2, seconds * kRate, 4000);
        setRows(c, {path});
        pick(c, 0);
        ASSERT_TRUE(channelModel().ChannelLoaded[c]);
    }

    std::unique_ptr<lr2sim::Simulator> sim = std::make_unique<lr2sim::Simulator>();
    std::unique_ptr<RemotePort> remote;   // the program's remote port, on the simulator
};

// The LR-2 remote chosen with its port closed: the panel's state takes its start values and
// its drawing goes to the send queue, which the tests take and decode.
class Lr2Screen : public Lr2Panel
{
protected:
    void SetUp() override
    {
        Lr2Panel::SetUp();
        settingsStore().setText(SettingKey::ComMode, QStringLiteral("LR-2"));
        lr2::EA408Display().EA408Screen = lr2::kMainScreen;
        presets({}, -1);
        queued.take();
    }
    // The channel's sounds by name, the first selected and loaded.
    void sounds(int c, const QStringList &names)
    {
        QStringList paths;
        for (const QString &n : names)
            paths << writeWav(file(n + QStringLiteral(".wav")), 2, kRate, 4000);
        setRows(c, paths);
        pick(c, 0);
    }
    void presets(const QStringList &names, int selected)
    {
        PresetList &list = sceneMemory().lbx_SceneMemory;
        list.items = names;
        list.ListIndex = selected;
    }

    QueuedLr2 queued;
};

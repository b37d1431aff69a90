#pragma once

#include "core/ChannelModel.h"
#include "support/panels/Lr1Simulator.h"
#include "support/panels/SimulatedPort.h"

#include "support/MainRoadFixture.h"

#include "panels/RemotePanels.h"
#include "panels/RemotePort.h"
#include "panels/lr1/EA9710Display.h"
#include "panels/lr1/Lr1Keys.h"

#include "core/SettingsStore.h"
#include "panels/ComQueue.h"
#include "platform/serial/SerialPort.h"

#include <QTest>
#include <QTimer>

// The main window and the program's remote port on the LR-1 simulator's pseudo-terminal (the port
// reports the simulator's clear-to-send line), over the engine on the offline device.
class Lr1Panel : public MainRoad
{
protected:
    Lr1Panel()
    {
        serial::setPortFactory([this](QObject *parent) -> std::unique_ptr<serial::Port> {
            return std::make_unique<lr1sim::SimulatedPort>(sim.get(), parent);
        });
    }
    ~Lr1Panel() override { serial::setPortFactory({}); }

    void SetUp() override
    {
        lr1::resetEA9710Display();
        MainRoad::SetUp();
        remote = std::make_unique<RemotePort>();
        installPanels();
        // As the program does once its views are built.
        panelsFollowScript();
        ASSERT_TRUE(sim->ok());
    }
    void TearDown() override
    {
        EXPECT_EQ(sim->errors, QStringList{});
        ClearComQueue();
        remote.reset();
        MainRoad::TearDown();
        installPanels(false);
    }

    lr1sim::SimulatedPort *port() const
    {
        return dynamic_cast<lr1sim::SimulatedPort *>(
            remote ? remote->Com1() : nullptr);
    }
    QTimer *comTimer() const { return remote->ComTimer(); }

    // "Remote LR-1" chosen and the port switched on, on the simulator's line, as the operator
    // does it on the remote page.
    void start()
    {
        SettingsStore &store = settingsStore();
        if (remotePortService()) {
            store.setText(SettingKey::ComMode, QStringLiteral("LR-1"));
            store.setText(SettingKey::ComPort, sim->slavePath());
            store.setFlag(SettingKey::EnableCom, false);
            store.setFlag(SettingKey::EnableCom, true);
            ASSERT_TRUE(port()->isOpen());
            return;
        }
        ASSERT_TRUE(port()->open(sim->slavePath(), QStringLiteral("19200,N,8,1")).isEmpty());
        store.setText(SettingKey::ComMode, QStringLiteral("LR-1"));
        // Until the main window hands its remote port over, the start and the receive event
        // are played here as the remote page and the window will do them.
        lr1::EA9710Start(*port());
        QObject::connect(port(), &serial::Port::received, port(), [this] {
            for (const char b : port()->readAll()) {
                const int code = static_cast<unsigned char>(b);
                ++m_bytesHandedOn;
                m_lastHandedOn = code;
                lr1::EA9710_Messages(code);
                lr1::EA9710KeyRepeat(code);
            }
        });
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
        port()->waitForWritten(1000);
        sim->readAvailable();
        return sent;
    }
    // Keys as the panel reports them; settle() waits until the program has read them all.
    void keys(std::initializer_list<int> codes)
    {
        QByteArray bytes;
        for (int c : codes)
            bytes.append(char(c));
        sim->sendBytes(bytes);
    }
    bool settle()
    {
        const int before = bytesRead();
        keys({255});   // a code no key sends
        const bool read =
            QTest::qWaitFor([&] { return bytesRead() > before && lastByte() == 255; }, 10000);
        EXPECT_TRUE(read) << "the last code read was " << lastByte();
        return read;
    }
    // What the program has handed to the panel's key handling: how many bytes, the last one.
    int bytesRead() const
    {
        return remotePortService() ? remotePortService()->bytesRead() : m_bytesHandedOn;
    }
    int lastByte() const
    {
        return remotePortService() ? remotePortService()->lastByte() : m_lastHandedOn;
    }
    // A sound in the channel's list, selected and loaded.
    void loadSound(int c, const QString &name, int seconds = 4)
    {
        const QString path = writeWav(file(name + QStringLiteral(".wav")), 2, seconds * kRate, 4000);
        setRows(c, {path});
        pick(c, 0);
        ASSERT_TRUE(channelModel().ChannelLoaded[c]);
    }

    std::unique_ptr<lr1sim::Simulator> sim = std::make_unique<lr1sim::Simulator>();
    std::unique_ptr<RemotePort> remote;   // the program's remote port, on the simulator
    // The fixture's own receive, without the port service.
    int m_bytesHandedOn = 0;
    int m_lastHandedOn = -1;
};

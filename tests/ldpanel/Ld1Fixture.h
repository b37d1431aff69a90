#pragma once

#include "core/ChannelModel.h"
#include "support/RenderFixture.h"

#include "ldpanel/ld1/Ld1Panel.h"
#include "ldpanel/ld1/Ld1Text.h"

#include "language/LanguageLayer.h"

#include "platform/serial/SerialPort.h"
#include "presets/SceneMemory.h"
#include "support/panels/Ld1Simulator.h"
#include "support/TestEnv.h"

#include <memory>

// A port that only records: clear-to-send and the open's failure as the test sets them.
class RecordingPort final : public serial::Port
{
public:
    QString open(const QString &device, const QString &) override
    {
        opened = device;
        if (!openError.isEmpty())
            return openError;
        m_open = true;
        return {};
    }
    serial::OpenFailure lastOpenFailure() const override { return failure; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    QString device() const override { return opened; }
    bool write(const QByteArray &bytes) override
    {
        if (!m_open)
            return false;
        writes.append(bytes);
        return true;
    }
    QByteArray readAll() override { return {}; }
    bool clearToSend() const override { return cts; }
    QByteArray all() const { return writes.join(); }

    QByteArrayList writes;
    QString opened;
    QString openError;
    serial::OpenFailure failure = serial::OpenFailure::None;
    bool cts = true;
    bool m_open = false;
};

// The panel over a pseudo-terminal pair with the simulator on the far end, and the engine on
// the offline device for the channels' sounds.
class Ld1Screen : public EngineRender
{
protected:
    void SetUp() override
    {
        EngineRender::SetUp();
        setLanguage("english");
        resetSceneMemory();
        ASSERT_TRUE(pty.ok());
        port = serial::makePort();
        ASSERT_EQ(port->open(pty.slavePath(), QStringLiteral("19200,N,8,1")), QString());
        panel.setPort(port.get());
        // Every look at the clock is a second later: the live budget never holds a test back.
        panel.output().live().setClock([t = qint64(0)]() mutable { return t += 1000; });
        settingsStore().setFlag(SettingKey::DM500Enabled, true);
        globals().DM500Screen = 1;
    }
    void TearDown() override
    {
        // Whatever the test looked at, nothing the panel was sent broke its protocol.
        sent(50);
        EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
        setLanguage("english");
        panel.setPort(nullptr);
        port.reset();
        EngineRender::TearDown();
    }

    void setLayout(int layout, bool hours = false)
    {
        settingsStore().setNumber(SettingKey::DM500Size, layout + 1);
        settingsStore().setNumber(SettingKey::DM500TimeFormat, hours ? 2 : 1);
    }
    // A sound of the given length selected and loaded in channel c (0 to 31).
    void load(int c, const QString &name, int seconds = 83)
    {
        const QString path = writeWav(dir.filePath(QStringLiteral("s%1.wav").arg(c)), 1,
                                      seconds * 8000, [](int) { return qint16(0); }, 8000);
        SoundList &list = channelModel().lstSoundlist[std::size_t(c)];
        list.rows = {{path, name, false}};
        list.ListIndex = 0;
        ASSERT_TRUE(LMA__Channel_Load_Sound(c, path));
        channelModel().ChannelLoaded[std::size_t(c)] = true;
    }
    // The panel's texts in the language, through the translation as the program loads it.
    void setLanguage(const char *language)
    {
        globals().Language = QLatin1String(language);
        languageLayer().loadTranslation(QLatin1String(language));
    }
    // A blank panel, so what a draw leaves is all there is.
    void clearPanel()
    {
        panel.output().DM500SendString(QByteArray(1, ld1::kClearScreen));
        sent();
    }
    // What the panel was sent since the last call, decoded into the simulator.
    QByteArray sent(int waitMs = 200) { return sim.pump(pty, waitMs); }
    // Nothing sent: a short wait is enough, as every write leaves at once.
    bool silent() { return sim.pump(pty, 50).isEmpty(); }

    QTemporaryDir dir;
    PtyPair pty;
    std::unique_ptr<serial::Port> port;
    ld1::Panel panel;
    Ld1Simulator sim;
};

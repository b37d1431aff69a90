#pragma once

#include "audio/TransportFixture.h"

#include "core/Diagnostics.h"
#include "platform/gpio/SimulatedModule.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestEnv.h"
#include "triggers/GpioLines.h"
#include "triggers/GpioService.h"
#include "triggers/Midi.h"

#include <QTimer>

#include <functional>

// The main window as far as the GPI/O speaks to it: the channel selector, the sound lists and
// the sounds loaded, each recorded in order.
class GpioMainWindow final : public MainWindowSeam
{
public:
    GpioMainWindow()
    {
        QObject::connect(
            &showEvents(), &ShowEvents::soundChanged, &m_following,
            [this](int c, const SoundChange &) { calls << QStringLiteral("click %1").arg(c); });
        followSelection(m_following, [this](int oneBased) {
            calls << QStringLiteral("select %1").arg(oneBased);
            if (whileSelecting)
                whileSelecting();
        });
    }
    QStringList calls;
    std::function<void()> whileSelecting;   // runs inside a selection, as a yield would
    void soundListChanged(int c) override { calls << QStringLiteral("list %1").arg(c); }

private:
    QObject m_following; // the connection to the show's changes, as long as the window
};

// The GPI/O over the simulated module, the real transport over the in-memory audio library.
class GpioTest : public TransportTest
{
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        resetGpioLines();
        gpio::simulator().reset();
        settingsStore().setText(SettingKey::GPIOChip, gpio::simulatedChipName());
        // Every line as the settings' defaults leave it: not inverted.
        for (int line = 1; line <= 24; ++line)
            trig().PIOLineLogic[line] = 1;
        installTriggers();
        seams().install(&window);
        systemWindow()->lstDebug->clear();
    }
    void TearDown() override
    {
        resetGpioLines();
        gpio::simulator().reset();
        seams().install(static_cast<TriggersSeam *>(nullptr));
        TransportTest::TearDown();
    }

    gpio::SimulatedModule &sim() { return gpio::simulator(); }
    GpioLineTable &table() { return gpioLines(); }
    TriggerTables &trig() { return globals().triggers; }

    // Directions of ports 1, 2 and 3 as the page gives them (both halves of port 3 alike).
    void directions(const char *p1, const char *p2, const char *p3)
    {
        SettingsStore &s = settingsStore();
        s.setText(SettingKey::Port1Direction, QString::fromLatin1(p1));
        s.setText(SettingKey::Port2Direction, QString::fromLatin1(p2));
        s.setText(SettingKey::Port3LDirection, QString::fromLatin1(p3));
        s.setText(SettingKey::Port3HDirection, QString::fromLatin1(p3));
    }
    void assign(int line, int function, int logic = 1, long duration = 0, long interval = 0)
    {
        trig().LineFunctionNo[line] = function;
        trig().PIOLineLogic[line] = logic;
        trig().GPODuration[line] = duration;
        trig().GPOInterval[line] = interval;
    }
    void switchOn() { settingsStore().setFlag(SettingKey::PIOActivate, true); }
    void switchOff() { settingsStore().setFlag(SettingKey::PIOActivate, false); }
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            GPIOPollingCycle();
    }
    // An input line as the outside equipment drives it, seen by the next poll.
    void press(int line, bool level = true) { sim().setInput(line, level); }

    TempConfig config;
    ui::ScriptedUi answers;
    GpioMainWindow window;
    // The polling timer as the program runs it.
    GpioService service;
    bool timerOn() const { return service.GPITimer()->isActive(); }
};

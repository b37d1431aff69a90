#pragma once

#include "core/ChannelModel.h"
#include "support/RenderFixture.h"
#include "TransportFixture.h"

#include "audio/DSPEffects.h"
#include "audio/Offsets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDial>
#include <QTest>

#include <algorithm>
#include <cmath>

// The effects and start-offset windows over the engine on the library's offline device, every
// view and panel they tell recorded, every question answered.
class AudioWindowTest : public ::testing::Test
{
protected:
    static constexpr int kPeriod = 441;

    void SetUp() override
    {
        resetGlobals();
        resetLMAEngine();
        resetChannelModel();
        resetOffsetsWindow();
        settingsStore().resetToDefaults();
        globals().Language = QStringLiteral("english");
        setAudioLib(audiolib::createOfflineLib());
        ASSERT_TRUE(LMA__Start());
        installRecorder(&views);
    }
    void TearDown() override
    {
        unloadDSPEffects();
        unloadOffsets();
        installRecorder(nullptr);
        resetLMAEngine();
        resetChannelModel();
    }

    // Loads a sound on channel c at full volume, as the main window's sound list does.
    void load(int c, const QString &path, const QString &name = QStringLiteral("Rain"))
    {
        SoundList &list = channelModel().lstSoundlist[c];
        list.rows = {{path, name, false}};
        list.ListIndex = 0;
        ASSERT_TRUE(LMA__Channel_Load_Sound(c, path));
        channelModel().ChannelLoaded[c] = true;
        channelModel().ChannelStartOffset[c] = 0;
        lmaEngine().ChannelAudio[c].Volume = 100;
        LMA__Channel_SetVolume(c);
    }
    // A stereo sound of constant level, `seconds` long at `rate`.
    QString sound(const QString &name, double seconds, qint16 level = 8192, int rate = kRate)
    {
        return writeWav(dir.filePath(name), 2, int(seconds * rate),
                        [level](int) { return level; }, rate);
    }
    // Renders `frames` frames of channel c's device (left side) in device periods of 10 ms,
    // delivering the events after each.
    std::vector<float> render(int c, int frames)
    {
        std::vector<float> left;
        std::vector<float> out(std::size_t(kPeriod) * 2);
        for (int done = 0; done < frames; done += kPeriod) {
            const int n = std::min(kPeriod, frames - done);
            EXPECT_TRUE(audioLib()->render(lmaEngine().ChannelAudio[c].Device, out.data(), n).ok());
            audioLib()->deliverEvents();
            for (int i = 0; i < n; ++i)
                left.push_back(out[std::size_t(2 * i)]);
        }
        return left;
    }
    // A click on a box or option button, on its indicator.
    static void clickBox(QAbstractButton *box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }

    template<typename W>
    static W *control(QWidget &window, const char *name)
    {
        W *w = window.findChild<W *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Turns a knob with the keyboard: to its minimum, then page and single steps up.
    static void turnTo(QDial *dial, int value)
    {
        QTest::keyClick(dial, Qt::Key_Home);
        while (dial->value() + dial->pageStep() <= value)
            QTest::keyClick(dial, Qt::Key_PageUp);
        while (dial->value() < value)
            QTest::keyClick(dial, Qt::Key_Up);
    }
    // The arrows of a spin box or of a start-offset time spinner.
    static QPoint arrow(QWidget *spin, bool up)
    {
        return QPoint(spin->width() - 5, up ? 4 : spin->height() - 4);
    }
    static void activate(QWidget &window)
    {
        QEvent activation(QEvent::WindowActivate);
        QApplication::sendEvent(&window, &activation);
    }

    TempConfig config;
    QTemporaryDir dir;
    ui::ScriptedUi ui;
    TransportRecorder views;
    EngineEvents engineEvents;   // the engine's events reach the transport as in the program
};

#pragma once

#include "support/RenderFixture.h"

#include "audio/ChannelClock.h"
#include "audio/EngineEvents.h"
#include "audio/LMAEngine.h"
#include "audio/Playback.h"
#include "audio/TransportLink.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/KeyRouting.h"
#include "mainwindow/MainForm.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

// The main window over the engine on the offline device: the engine's events reach the
// window's handler, and the play buttons reach the transport.
class MainRoad : public EngineRender
{
protected:
    void SetUp() override
    {
        EngineRender::SetUp();
        resetTransportLink();
        form = std::make_unique<MainForm>();
        engineEvents = std::make_unique<EngineEvents>();
        clock = std::make_unique<ChannelClock>();
        followLoopMode(clock.get());
    }
    void TearDown() override
    {
        clock.reset();
        engineEvents.reset();
        form.reset();
        EngineRender::TearDown();
    }

    // A two-second stereo sound at a constant level.
    QString sound(const QString &name, int frames = 2 * kRate)
    {
        return writeWav(file(name), 2, frames, 8000);
    }
    // Rows of the channel's list, shown in its widget, none selected.
    void setRows(int c, const QStringList &paths)
    {
        SoundList &list = channelModel().lstSoundlist[c];
        for (const QString &p : paths)
            list.rows.push_back({p, SoundNameFromPath(p), false});
        form->soundListChanged(c);
    }
    // The operator picks a row.
    void pick(int c, int row) { form->panel(c).lstSoundlist->setCurrentRow(row); }
    // A left click on a row, as the operator makes it.
    void clickRow(int c, int row, Qt::KeyboardModifiers modifiers = {})
    {
        QListWidget *list = form->panel(c).lstSoundlist;
        list->resize(200, 200);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                          list->visualItemRect(list->item(row)).center());
    }
    // The sound-list menu opened on the channel's list, and one of its entries chosen.
    void soundListMenu(int c, const char *entry)
    {
        QListWidget *list = form->panel(c).lstSoundlist;
        QTest::mousePress(list->viewport(), Qt::RightButton, {}, QPoint(2, 2));
        auto *menu = form->findChild<QMenu *>(QStringLiteral("mnuSoundList"));
        menu->findChild<QAction *>(QLatin1String(entry))->trigger();
        menu->hide();
    }

    // The loudest sample of the next frames.
    float loudness(int frames, bool deliver = true)
    {
        float peak = 0;
        for (int done = 0; done < frames; done += 256) {
            const auto out = render(1, std::min(256, frames - done), deliver);
            for (float v : out)
                peak = std::max(peak, std::abs(v));
        }
        return peak;
    }

    std::unique_ptr<MainForm> form;
    // The play positions and the flash, ticked by hand.
    std::unique_ptr<ChannelClock> clock;
    std::unique_ptr<EngineEvents> engineEvents;   // the engine's events to the transport
};

// The main window's controls with their own keys, as on the log page: the keyboard map, which
// takes those keys first while a channel page is shown, is left out (it has its own tests).
inline void controlsOwnKeys(MainForm &form)
{
    setKeyPolicy(&form, {});
}

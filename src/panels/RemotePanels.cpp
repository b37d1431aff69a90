/*
 * Implements the panels' seam by forwarding to the LR-1 code, and installs or removes that seam
 * together with the panels' show-event connections. All connections use one holder object as their
 * context, so destroying it ends them all.
 */
#include "panels/RemotePanels.h"
#include "panels/PanelShowEvents.h"

#include "panels/lr1/EA9710Display.h"
#include "panels/lr1/Lr1MainScreen.h"
#include "panels/lr1/Lr1Page.h"
#include "panels/lr1/Lr1TextReader.h"
#include "panels/lr2/Lr2Page.h"

#include <QObject>

#include <memory>

void RemotePanels::EA9710ShowInitProgress()
{
    lr1::EA9710ShowInitProgress();
}

void RemotePanels::EA9710DrawPlayList()
{
    // The list is part of the main screen only.
    if (lr1::EA9710Display().EA9710Screen == 1)
        lr1::EA9710DrawPlayList();
}

void RemotePanels::EA9710TextReaderLoad(const QString &textName)
{
    lr1::EA9710TextReaderLink(textName);
}

void RemotePanels::EA9710TextReaderClear()
{
    lr1::EA9710TextReaderClear();
}

namespace {

// Holds the panels' connections to the show's changes: one set while installed.
std::unique_ptr<QObject> &following()
{
    static std::unique_ptr<QObject> holder;
    return holder;
}

} // namespace

void installPanels(bool install)
{
    static RemotePanels panels;
    std::unique_ptr<QObject> &following = ::following();
    seams().install(install ? &panels : nullptr);
    // The reset comes before any new holder is made, so a second install replaces the old
    // connections instead of doubling them, and install(false) leaves none.
    following.reset();
    if (install) {
        following = std::make_unique<QObject>();
        lr1::followShowEvents(following.get());
        lr2::followShowEvents(following.get());
        addLr1Page();
        addLr2Page();
    }
}

void panelsFollowScript()
{
    // Does nothing while the panels are not installed.
    if (QObject *context = following().get())
        lr1::followScript(context);
}

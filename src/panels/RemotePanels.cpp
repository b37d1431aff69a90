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
    lr1::EA9710Display().EA9710TextName = textName;
    lr1::EA9710TextReaderLoad();
}

void RemotePanels::EA9710TextReaderClear()
{
    lr1::EA9710TextReaderClear();
}

void installPanels(bool install)
{
    static RemotePanels panels;
    // Holds the panels' connections to the show's changes: one set while installed.
    static std::unique_ptr<QObject> following;
    seams().install(install ? &panels : nullptr);
    following.reset();
    if (install) {
        following = std::make_unique<QObject>();
        lr1::followShowEvents(following.get());
        lr2::followShowEvents(following.get());
        addLr1Page();
        addLr2Page();
    }
}

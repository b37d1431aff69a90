#pragma once

#include "core/seams/Installed.h"

#include <QString>
#include <QStringList>

// Overview grid, script reader, touch panel and full-screen view.
class ViewsSeam
{
public:
    virtual ~ViewsSeam() = default;
    virtual void SetOverviewDefault() {}
    virtual void ResetOverviewColumns() {}
    // The overview window over the main window, not modal (the Overview button and its key).
    virtual void showOverview() {}
    // The selected channel's row becomes the grid's current row.
    virtual void setOverviewCurrentRow(int /*channel*/) {}
    // The overview layout block of the playlist file (format 3). Lines without their ends;
    // until the overview exists, the format-3 block the last playlist carried, as read
    // (OverviewLayoutState::KeptOverviewLayout), else the layout the window is built with. The
    // playlist readers read a block into the overview layout state themselves.
    virtual void Save_Overview_Layout_Fileformat3(QStringList &lines);
    virtual void SetTouchscreenFields(int /*channel*/) {}
    virtual void showTouchScreen() {}
    // Ctrl+Alt+P: the touch panel shown when hidden, hidden when shown.
    virtual void toggleTouchScreen() {}
    // The full-screen view over the main window, which is hidden; the caller has set
    // BlackScreenChannel and BlackScreenPage.
    virtual void showBlackScreen() {}
    // A keypad key steps through the view: opened on page 1 from the main window, then pages
    // 2 to 4, then back to the main window on the channel the view selected.
    virtual void stepBlackScreenPage() {}
    virtual bool blackScreenShown() const { return false; }
    // The view's tiles for BlackScreenPage again; a tile (1 to 8) selected with its channel.
    virtual void drawBlackScreenChannels() {}
    virtual void selectBlackScreenTile(int /*tile*/) {}
    // The view closes and the main window comes back.
    virtual void closeBlackScreen() {}
    // The script reader, not modal and without an owner (the Text Reader button).
    virtual void showTextReader() {}
    // The script reader's text as plain text ("" while it holds none).
    virtual QString textReaderPlainText() const { return {}; }
    // The views' copies of the preset list follow the one list (see presetListsChanged()).
    virtual void presetListChanged() {}
    virtual void BlackScreenDrawSceneList() {}
    // The program ends: each window closes without asking anything.
    virtual void unloadTouchScreen() {}
    virtual void unloadBlackScreen() {}
    virtual void unloadTextReader() {}
    virtual void unloadOverview() {}
};

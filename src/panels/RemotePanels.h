#pragma once

#include "core/seams/PanelsSeam.h"

// The serial panels' side of the seam: the start-up, the playlist reader and the script reader
// reach the LR-1 through it. The panels follow the show's changes themselves
// (panels/PanelShowEvents.h) and take their keys from the remote port (panels/RemotePort.h).
// UI thread only.
class RemotePanels : public PanelsSeam
{
public:
    void EA9710ShowInitProgress() override;
    void EA9710DrawPlayList() override;
    void EA9710TextReaderLoad(const QString &textName) override;
    void EA9710TextReaderClear() override;
};

// Installs the panels' seam, their following of the show's changes and their frames on the
// Options pages (before the dialog is built); installPanels(false) takes the seam back to its
// default and ends the following.
void installPanels(bool install = true);
// Once the views are built: the LR-1's text reader follows the script, after the views' reader
// that loads the text it splits (lr1::followScript). Ends with installPanels(false).
void panelsFollowScript();

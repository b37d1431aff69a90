#pragma once

#include "core/seams/Installed.h"

#include <QString>

// The LR-1 and LR-2 serial panels, as the start-up, the playlist reader and the script reader
// reach them.
class PanelsSeam
{
public:
    virtual ~PanelsSeam() = default;
    virtual void EA9710ShowInitProgress() {}
    virtual void EA9710DrawPlayList() {}
    // A linked script text was loaded: the text reader's lines are rebuilt from the script
    // reader's text, shown under textName.
    virtual void EA9710TextReaderLoad(const QString & /*textName*/) {}
    virtual void EA9710TextReaderClear() {} // no linked text any more
};

#pragma once

#include "core/seams/Installed.h"

// The please-wait window and its progress bar (value from 0 to progressMaximum()).
class PleaseWaitSeam
{
public:
    virtual ~PleaseWaitSeam() = default;
    virtual void show(bool /*progressVisible*/) {}   // not modal; shows UserMessageText
    virtual int progressMaximum() const { return 100; }
    virtual void setProgress(int /*value*/) {}
    virtual void hide() {}
};

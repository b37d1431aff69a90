#include "presets/PleaseWait.h"

#include "core/ProgramState.h"
#include "core/seams/MainWindowSeam.h"
#include "core/seams/PleaseWaitSeam.h"

PleaseWaitScope::PleaseWaitScope(const QString &text)
{
    seams().mainWindow().setBusyCursor(true);
    globals().UserMessageText = text;
    seams().pleaseWait().setProgress(0);
    seams().pleaseWait().show(true);
}

PleaseWaitScope::~PleaseWaitScope()
{
    seams().pleaseWait().hide();
    seams().mainWindow().setBusyCursor(false);
}

void PleaseWaitScope::setProgress(int numerator, int denominator)
{
    const long long maximum = seams().pleaseWait().progressMaximum();
    seams().pleaseWait().setProgress(int(maximum * numerator / denominator));
}

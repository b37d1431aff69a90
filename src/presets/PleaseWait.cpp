#include "presets/PleaseWait.h"

#include "core/ProgramState.h"
#include "core/Seams.h"

PleaseWaitScope::PleaseWaitScope(const char *english, const char *german)
{
    seams().mainWindow().setBusyCursor(true);
    globals().UserMessageText =
        isEnglish() ? QString::fromUtf8(english) : QString::fromUtf8(german);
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

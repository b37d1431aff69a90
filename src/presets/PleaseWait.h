#pragma once

#include <QString>

// A long operation's hourglass pointer and please-wait window with its progress bar. Both are
// taken back on every way out of the scope, also when the operation ends on an error.
class PleaseWaitScope
{
public:
    // Shows the text (English or German by the language) with the progress bar visible.
    PleaseWaitScope(const char *english, const char *german);
    ~PleaseWaitScope();
    PleaseWaitScope(const PleaseWaitScope &) = delete;
    PleaseWaitScope &operator=(const PleaseWaitScope &) = delete;

    // The whole part of maximum * numerator / denominator.
    void setProgress(int numerator, int denominator);
};

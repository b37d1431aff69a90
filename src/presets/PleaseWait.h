#pragma once

#include <QString>

// A long operation's hourglass pointer and please-wait window with its progress bar. Both are
// taken back on every way out of the scope, also when the operation ends on an error.
class PleaseWaitScope
{
public:
    // Shows the text, in the language in force, with the progress bar visible.
    explicit PleaseWaitScope(const QString &text);
    ~PleaseWaitScope();
    PleaseWaitScope(const PleaseWaitScope &) = delete;
    PleaseWaitScope &operator=(const PleaseWaitScope &) = delete;

    // The whole part of maximum * numerator / denominator.
    void setProgress(int numerator, int denominator);
};

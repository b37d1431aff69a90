#pragma once

#include <QString>

// How every part of the program tells the operator what happened: lines in the System window
// and the error box of a procedure's error handler. Nothing here names a widget, so code below
// the windows (the engine, the transport) reports without seeing one. UI thread only.

// A time-stamped line in the System window, which is loaded on first use; `show` brings it up
// beside the operator's work.
void AddDebugMessage(const QString &text, bool show = false);
// The same for the engine's lines, which the window's "Show Audio Messages" box can hide.
void AddAudioDebugMessage(const QString &text, bool show = false);

// An error as its procedure's handler reports it: the error number and its text. Number 0 is
// no error (nothing to report).
struct RunError
{
    int number = 0;
    QString description;
};
// The error box of every procedure's error handler; an error numbered 0 shows nothing.
void ShowErrorMessage(const QString &procedure, const RunError &error);
// The text of that box, for the given error and procedure in the current language.
QString errorMessageText(const QString &procedure, const RunError &error);

// While it lives, boxes that only tell wait (a recall must not stop on one): each goes into the
// System window at once, and when the hold ends one box tells them, the box itself when it is
// the only one. Questions are still asked. Not nested: an inner hold leaves the outer one's.
class NoticeHold
{
public:
    NoticeHold();
    ~NoticeHold();
    NoticeHold(const NoticeHold &) = delete;
    NoticeHold &operator=(const NoticeHold &) = delete;

private:
    bool m_owner = false;
};

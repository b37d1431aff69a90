#pragma once

#include <QString>

// The LR-2 panel's keys: 32 keys in 8 rows and 4 columns, reported as matrix codes (row and
// column, 255 for the release of the last one) or as letters (240 and the letter for the
// release of a play key). Both sets act alike; anything else does nothing. Each dispatcher
// takes the code of the text's first character. UI thread only.
namespace lr2 {

void EA408_Messages(const QString &received);
void EA408_LetterMessages(const QString &received);
void EA408KeyRelease(const QString &received);
// Enter: the main screen afresh, or back to it from the option table and the sound list.
void EA408ButtonEnter();

} // namespace lr2

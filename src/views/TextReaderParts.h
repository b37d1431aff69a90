#pragma once

#include <array>

class QIcon;

// The script reader's toolbar: each entry by its index (separators take one too), the key a
// click is dispatched on, and its tool tip. Separators have no key.
struct ToolbarEntry
{
    int index;
    const char *key;
    const char *tip;   // English; translated where it is shown
};

const std::array<ToolbarEntry, 27> &toolbarEntries();

// The picture of the toolbar button with this key; a null icon for a key without one.
QIcon toolbarIcon(const char *key);

#pragma once

#include <array>

// The script reader's toolbar: each entry by its index (separators take one too), the key a
// click is dispatched on, and its tool tip in English and German. Separators have no key.
struct ToolbarEntry
{
    int index;
    const char *key;
    const char *english;
    const char *german;
};

const std::array<ToolbarEntry, 27> &toolbarEntries();

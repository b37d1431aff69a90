#include "core/XKeyboard.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace xkeyboard {

std::uint32_t firstLevelKeysym(std::uint32_t keycode, std::uint32_t state)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return 0;
    const xcb_setup_t *setup = xcb_get_setup(connection);
    if (keycode < setup->min_keycode || keycode > setup->max_keycode)
        return 0;
    // Asked at each press rather than kept: a layout switched while the program runs (a
    // desktop's layout menu, setxkbmap) counts from its next key.
    const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> reply(
        xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, xcb_keycode_t(keycode), 1), nullptr),
        &std::free);
    if (!reply)
        return 0;
    const int perKey = reply->keysyms_per_keycode;
    const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(reply.get());
    if (perKey < 1)
        return 0;
    // The server lists a key's symbols group by group, the first two groups' first two levels
    // first: group 1 level 1, group 1 level 2, group 2 level 1, ... The group is in bits 13
    // and 14 of the state; a key the group leaves empty keeps its first group's symbol.
    const std::uint32_t group = (state >> 13) & 3;
    const int index = group == 1 && perKey > 2 ? 2 : 0;
    return symbols[index] ? symbols[index] : symbols[0];
}

} // namespace xkeyboard

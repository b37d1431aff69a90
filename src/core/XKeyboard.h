#pragma once

#include <cstdint>

// The keyboard of the X server the program shows on, asked about one key at a time.
// UI thread only.
namespace xkeyboard {

// The symbol (X keysym) on the first, unshifted level of the key with the X key code `keycode`
// in the keyboard group that the event state `state` names: what the key's cap shows first,
// whatever modifiers were held. 0 where the program shows on no X server or the key has none.
std::uint32_t firstLevelKeysym(std::uint32_t keycode, std::uint32_t state);

} // namespace xkeyboard

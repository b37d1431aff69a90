#pragma once

// The LR-1 panel's keys: each received byte goes to EA9710_Messages and then EA9710KeyRepeat.
// Play keys act at the end of a key report (code 0), in key order; code 109 releases every key.
// Codes the panel does not send do nothing. UI thread only.
namespace lr1 {

// In hotkey mode keys 9 to 32 whose channel has a sound are play keys.
void EA9710_Messages(int code);
// Arms or stops KeyRepeatTimer for the navigation and roll keys.
void EA9710KeyRepeat(int code);

} // namespace lr1

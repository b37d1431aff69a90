#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (no display, no sound card needed).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh"
"$top/scripts/build.sh" RelWithDebInfo

export QT_QPA_PLATFORM=offscreen
# A sound server with a null sink gives the real-device tests somewhere to play.
source "$top/scripts/soundserver.sh"
start_sound_server
# A JACK server with the dummy backend carries the MIDI tests' messages.
source "$top/scripts/jackserver.sh"
start_jack_server
trap 'stop_jack_server; stop_sound_server' EXIT

cd "${LUMORA_BUILD_DIR:-$top/build/RelWithDebInfo}"
# No case is run again after its limit: a test program that hangs, in a case or in its exit after
# every case passed, is a fault to find. Each prints every thread's stack shortly before CTest's
# limit (LUMORA_TEST_HANG_SECONDS, tests/support/test_main.cpp) and fails.
ctest --output-on-failure --parallel "${LUMORA_JOBS:-$(nproc)}" "$@"

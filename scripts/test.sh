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
# A test case that runs past its limit is run again, twice at most, before it fails the run: on
# a loaded machine a test program now and then stays in its exit after every case passed.
ctest --output-on-failure --parallel "${LUMORA_JOBS:-$(nproc)}" --repeat after-timeout:3 "$@"

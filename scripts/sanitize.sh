#!/usr/bin/env bash
# Builds the audio library's and the engine's tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs them: the hand-over between the UI thread and the device
# callbacks is checked on every change. Only those two test programs are built.
# LUMORA_SANITIZE_DIR picks the build folder, LUMORA_JOBS the number of parallel jobs.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
dir="${LUMORA_SANITIZE_DIR:-$top/build/Sanitize}"
jobs="${LUMORA_JOBS:-$(nproc)}"
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_SANITIZE=ON \
    -DLUMORA_BENCH=OFF -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$dir" --parallel "$jobs" --target test_audiolib test_audio

export QT_QPA_PLATFORM=offscreen
# Leaks in the sound system's own libraries are not ours to find here.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
source "$top/scripts/soundserver.sh"
start_sound_server
trap 'stop_sound_server' EXIT

cd "$dir"
ctest --output-on-failure --parallel "$jobs" -L '^(audiolib|audio)$' "$@"

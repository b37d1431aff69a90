#!/usr/bin/env bash
# Builds the audio library's and the engine's tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs them, leaks included: the hand-over between the UI thread
# and the device callbacks is checked on every change. Then builds them, the MIDI tests and the
# archive tests with ThreadSanitizer and runs them again, the real-device tests included (they
# start helper processes: the sanitizer's check of a child made after threads is off). Only
# those test programs are built.
# LUMORA_SANITIZE_DIR picks the folder the two builds go below, LUMORA_JOBS the parallel jobs.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
base="${LUMORA_SANITIZE_DIR:-$top/build}"
jobs="${LUMORA_JOBS:-$(nproc)}"
# Warnings fail the build in CI (CI=true); LUMORA_WERROR=ON or OFF says so anywhere.
werror="${LUMORA_WERROR:-$([ "${CI:-}" = true ] && echo ON || echo OFF)}"

build() { # <folder> <LUMORA_SANITIZE value> <target>...
    cmake -S "$top" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_SANITIZE="$2" \
        -DLUMORA_WERROR="$werror" -DLUMORA_BENCH=OFF -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
    local targets=()
    for target in "${@:3}"; do
        targets+=(--target "$target")
    done
    cmake --build "$1" --parallel "$jobs" "${targets[@]}"
}

export QT_QPA_PLATFORM=offscreen
source "$top/scripts/soundserver.sh"
start_sound_server
source "$top/scripts/jackserver.sh"
start_jack_server
trap 'stop_jack_server; stop_sound_server' EXIT

build "$base/Sanitize" ON test_audiolib test_audio
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$top/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The queue-rewrite test over the real sound server that plays and stops checks a real-time
# margin: the sanitizer's slowdown of the thread that writes is not the program's, and past the
# margin a rewrite is given up for the road the test does not measure. The pipe sink's cues over
# a bed, with the decoder thread on time or late, count every frame of a bed that a slowed
# writer would let run dry. The offline rewrite tests run here, and so does the real pause and
# resume, whose two roads sound the same.
realtime='Sink/AudioLibSoundServer\.PlaysAndStopsIntoTheQueueLeaveTheSoundAlreadyPlayingWhole/.*'
realtime+='|Sink/AudioLibPipeSink\.CuesOverABedStartWholeAndStopRamped/.*'
realtime+='|Sink/AudioLibPipeSink\.CuesStartWholeWhenTheDecoderThreadComesLate/.*'
ctest --test-dir "$base/Sanitize" --output-on-failure --parallel "$jobs" \
    -L '^(audiolib|audio)$' -E "^($realtime)\$" "$@"

build "$base/SanitizeThread" thread test_audiolib test_audio test_midi test_archive
# Races inside libjack and libpulse themselves are left out (tsan.supp says which); a helper
# process started after threads (a test's own sound or JACK server, parec) is not checked.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=$top/scripts/tsan.supp"
# The typing test shows and activates a real window: Qt then converts the offscreen window's
# image on its own thread pool, whose hand-over (Qt's own locks, not built for the sanitizer)
# reads as a race inside Qt. It starts no thread of ours, and runs in every other build. The
# real-time tests over the real sound server are left out as in the address sanitizer's run.
# Half as many at once: the sanitizer slows every thread many times over, and the real devices'
# tests wait on servers (a JACK open past its deadline counts as JACK not answering).
ctest --test-dir "$base/SanitizeThread" --output-on-failure --parallel "$(((jobs + 1) / 2))" \
    -L '^(audiolib|audio|midi|archive)$' \
    -E "^(OffsetsWindow\.TypedFieldsOutliveTheRunningTimeTicks|$realtime)\$" \
    "$@"

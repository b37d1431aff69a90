#!/usr/bin/env bash
# Cues started and stopped over a bed on a pipe sink at 48 kHz, as scripts/bench.sh plays them,
# while busy loops hold every core and the audio library runs as an operator's account runs it:
# without CAP_SYS_NICE and with no real-time priority allowed (RLIMIT_RTPRIO 0), so that its
# threads' requests for SCHED_FIFO are refused. Its sound server (started here, as the desktop's
# runs with real-time priority) keeps its own. Prints `name: value`:
#   runnable_tasks                  the machine's runnable tasks, 3 s into the cues
#   load_average_1min               the machine's load as the cues ended
#   realtime_threads_under_load     the benchmark's threads at real-time priority (0: refused)
#   cut_starts_pipe_sink_load, stops_without_ramp_pipe_sink_load, bed_*_pipe_sink_load
#                                   as bench_press --pipe-sink counts them
# LUMORA_BENCH_LOAD: busy loops (12 by default), LUMORA_BENCH_PIPE_CUES: cues (50 by default);
# LUMORA_BUILD_TYPE, LUMORA_BUILD_DIR and LUMORA_JOBS as scripts/build.sh takes them.
set -uo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
type="${LUMORA_BUILD_TYPE:-Release}"
LUMORA_BUILD_DIR="${LUMORA_BUILD_DIR:-$top/build/$type}" "$top/scripts/build.sh" "$type" \
    bench_press >/dev/null || exit 1
bench_press="${LUMORA_BUILD_DIR:-$top/build/$type}/bench/bench_press"

skip_all() { # <reason>
    local name
    for name in runnable_tasks load_average_1min realtime_threads_under_load \
        cut_starts_pipe_sink_load stops_without_ramp_pipe_sink_load \
        bed_frames_skipped_pipe_sink_load bed_frames_repeated_pipe_sink_load \
        bed_silences_pipe_sink_load; do
        echo "$name: skipped ($1)"
    done
    exit 1
}
for tool in setpriv prlimit pulseaudio pactl; do
    command -v "$tool" >/dev/null || skip_all "$tool is not installed"
done

source "$top/scripts/pinnedserver.sh"
private_runtime_folder
export QT_QPA_PLATFORM=offscreen
busy=()
cleanup() {
    local pid
    for pid in "${busy[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    stop_pinned_servers
    rm -rf "$XDG_RUNTIME_DIR"
}
trap cleanup EXIT

start_pinned_server 48000 "module-pipe-sink sink_name=lumora_pipe" \
    "file=@RUN@/sink.pipe format=float32le channels=2 rate=48000" \
    "use_system_clock_for_timing=yes" >"$XDG_RUNTIME_DIR/start.txt" ||
    skip_all "$(tail -1 "$XDG_RUNTIME_DIR/start.txt")"
for _ in $(seq "${LUMORA_BENCH_LOAD:-12}"); do
    (while :; do :; done) &
    busy+=($!)
done
sleep 2 # the load takes hold
out="$XDG_RUNTIME_DIR/figures.txt"
LUMORA_BENCH_PIPE_CUES="${LUMORA_BENCH_PIPE_CUES:-50}" PULSE_SERVER="$pinned_address" \
    setpriv --bounding-set=-sys_nice --inh-caps=-sys_nice prlimit --rtprio=0 \
    "$bench_press" --pipe-sink "$pinned_run/sink.pipe" _load >"$out" &
bench=$!
# The scheduling policy of each of its threads (field 41 of its stat: 1 FIFO, 2 RR) once its
# device runs.
sleep 3
runnable=$(cut -d' ' -f4 /proc/loadavg | cut -d/ -f1)
realtime=0 threads=0
for stat in /proc/$bench/task/*/stat; do
    policy=$(sed 's/.*) //' "$stat" 2>/dev/null | awk '{ print $39 }')
    [ -n "$policy" ] || continue
    threads=$((threads + 1))
    [ "$policy" = 1 ] || [ "$policy" = 2 ] && realtime=$((realtime + 1))
done
wait "$bench"
status=$?
echo "runnable_tasks: $runnable"
echo "load_average_1min: $(cut -d' ' -f1 /proc/loadavg)"
if [ "$threads" -gt 0 ]; then
    echo "realtime_threads_under_load: $realtime"
else
    echo "realtime_threads_under_load: skipped (the benchmark had ended)"
fi
cat "$out"
[ "$status" -eq 0 ] && ! grep -q ': skipped (' "$out"

#!/usr/bin/env bash
# Builds the program and every benchmark in bench/, then runs them all on a private PulseAudio
# null sink and a private JACK dummy server that this script starts and stops (never a server
# it did not start). Prints `name: value`; a figure that could not be measured is printed as
# `name: skipped (reason)`, never as a number, and the script then exits non-zero.
# LUMORA_BUILD_TYPE picks the build (Release by default), LUMORA_BUILD_DIR its folder,
# LUMORA_JOBS the parallel jobs of the build, LUMORA_BENCH_FILES the folder of the show's MP3s.
set -uo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
type="${LUMORA_BUILD_TYPE:-Release}"
dir="${LUMORA_BUILD_DIR:-$top/build/$type}"
# Warnings fail the build in CI (CI=true); LUMORA_WERROR=ON or OFF says so anywhere.
werror="${LUMORA_WERROR:-$([ "${CI:-}" = true ] && echo ON || echo OFF)}"
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DLUMORA_WERROR="$werror" \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null || exit 1
# bench/all: every benchmark the folder defines, so a new one cannot be left unbuilt.
cmake --build "$dir" --parallel "${LUMORA_JOBS:-2}" --target lumora bench/all >/dev/null || exit 1

missing=0
skipped() { # <name> <reason>
    echo "$1: skipped ($2)"
    missing=1
}

# run_bench <name> <command...>: its figures, kept in bench-<name>.txt; a benchmark that fails
# is one skipped figure with the reason it gave.
run_bench() {
    local name=$1 status err
    shift
    err=$(mktemp)
    "$@" >"$dir/bench-$name.txt" 2>"$err"
    status=$?
    cat "$dir/bench-$name.txt"
    grep -q ': skipped (' "$dir/bench-$name.txt" && missing=1
    if [ "$status" -ne 0 ]; then
        skipped "bench_$name" "exit status $status: $(grep -v '^\s*$' "$err" | tail -1)"
    fi
    rm -f "$err"
}

# figure <name> <value>: a number, or skipped when the value is not one.
figure() {
    if [[ "$2" =~ ^-?[0-9]+(\.[0-9]+)?$ ]]; then
        echo "$1: $2"
    else
        skipped "$1" "${3:-not measured}"
    fi
}

# ---- Private servers, as the tests have them: a folder of our own for the sound server and a
# JACK server name of our own, so nothing here reaches or stops anyone else's.
source "$top/scripts/pinnedserver.sh"
private_runtime_folder
export JACK_DEFAULT_SERVER="lumora-bench-$$"
export QT_QPA_PLATFORM=offscreen
source "$top/scripts/soundserver.sh"
source "$top/scripts/jackserver.sh"
# PipeWire with its PulseAudio layer, as a Debian 12 desktop runs it: pipewire, wireplumber and
# pipewire-pulse under a session bus of their own (wireplumber wants one), in a runtime and home
# folder of this script's own, with a null sink made on it; stopped by their PIDs.
pw_run="" pw_session=""
start_pipewire() {
    local tool
    for tool in pipewire wireplumber pipewire-pulse dbus-run-session pactl; do
        command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/deps.sh)"; return 1; }
    done
    pw_run=$(mktemp -d /tmp/lumora-bench-pw.XXXXXX)
    chmod 700 "$pw_run"
    printf '%s\n' 'pipewire & echo $! >"$XDG_RUNTIME_DIR/pipewire.pid"' 'sleep 0.3' \
        'wireplumber & echo $! >"$XDG_RUNTIME_DIR/wireplumber.pid"' \
        'pipewire-pulse & echo $! >"$XDG_RUNTIME_DIR/pipewire-pulse.pid"' 'wait' >"$pw_run/run.sh"
    env -u PULSE_SERVER XDG_RUNTIME_DIR="$pw_run" HOME="$pw_run" \
        dbus-run-session -- sh "$pw_run/run.sh" >"$pw_run/log" 2>&1 &
    pw_session=$!
    local server="unix:$pw_run/pulse/native"
    for _ in $(seq 1 100); do
        PULSE_SERVER="$server" pactl info >/dev/null 2>&1 && break
        sleep 0.1
    done
    if ! PULSE_SERVER="$server" pactl load-module module-null-sink sink_name=lumora_null \
        >/dev/null 2>&1 || ! PULSE_SERVER="$server" pactl set-default-sink lumora_null; then
        echo "PipeWire's PulseAudio layer did not start"
        return 1
    fi
}
stop_pipewire() {
    local name
    [ -n "$pw_run" ] || return 0
    for name in pipewire-pulse wireplumber pipewire; do
        [ -s "$pw_run/$name.pid" ] && kill "$(cat "$pw_run/$name.pid")" 2>/dev/null
    done
    if [ -n "$pw_session" ]; then
        kill "$pw_session" 2>/dev/null
        wait "$pw_session" 2>/dev/null
    fi
    rm -rf "$pw_run"
    pw_run="" pw_session=""
}
cleanup() {
    stop_pinned_servers
    stop_pipewire
    stop_jack_server
    stop_sound_server
    rm -rf "$XDG_RUNTIME_DIR"
}
trap cleanup EXIT
start_sound_server
start_jack_server
[ -n "$started_pulse" ] || echo "note: the private sound server did not start"
[ -n "$started_jack_pid" ] || echo "note: the private JACK server did not start"

# ---- The audio library: a 60 s show of 32 MP3 channels plus the preview channel, without and
# with the full effect chain; ffmpeg mixes the same 33 files as the reference.
show="${LUMORA_BENCH_FILES:-$dir/bench-show}"
mkdir -p "$show"
for i in $(seq -w 1 33); do
    file="$show/channel$i.mp3"
    [ -s "$file" ] && continue
    # A different chord on every channel, 60 s of 44.1 kHz stereo at 192 kbit/s.
    ffmpeg -v error -y -f lavfi -i "sine=frequency=$((200 + 10#$i * 37)):sample_rate=44100:duration=60" \
        -f lavfi -i "sine=frequency=$((300 + 10#$i * 53)):sample_rate=44100:duration=60" \
        -filter_complex "[0][1]join=inputs=2:channel_layout=stereo" -c:a libmp3lame -b:a 192k "$file"
done

# ---- Seeks into 10-minute files of the coded formats whose containers mislead a seek.
# Goals: every seek_*_wrong 0; seek_*_slowest_ms below 50 (a seek must not hold up a show).
seeks="$dir/bench-seek"
mkdir -p "$seeks"
for kind in "vorbis ogg libvorbis" "flac ogg flac" "ima wav adpcm_ima_wav" "ms wav adpcm_ms" \
    "mp3 mp3 libmp3lame"; do
    set -- $kind
    file="$seeks/long-$1.$2"
    [ -s "$file" ] && continue
    ffmpeg -v error -y -f lavfi -i "sine=frequency=1000:sample_rate=44100:duration=600" -ac 2 \
        -c:a "$3" "$file"
done
run_bench seek "$dir/bench/bench_seek" "$seeks"/long-*

# Goals: fx_realtime_factor at least 10, group_start_skew_frames 0; on JACK and on a device
# PortAudio plays, a play and a stop take effect in the next period (the _periods figures at
# most 1).
run_bench audiolib "$dir/bench/bench_audiolib" "$show"
ours=$(sed -n 's/^cpu_seconds: //p' "$dir/bench-audiolib.txt")

# The same work as ours: every file decoded and converted on its own to the 48 kHz the show's
# device runs at, then all of them mixed.
inputs=() graph="" mixed=""
for i in $(seq -w 1 33); do
    inputs+=(-i "$show/channel$i.mp3")
    graph+="[$((10#$i - 1))]aresample=48000[r$i];"
    mixed+="[r$i]"
done
TIMEFORMAT="%U %S"
theirs=$({ time ffmpeg -v error -threads 1 "${inputs[@]}" \
    -filter_complex "${graph}${mixed}amix=inputs=33" -f null - >/dev/null 2>&1; } 2>&1 | tail -1 |
    awk 'NF == 2 { print $1 + $2 }')
figure ffmpeg_cpu_seconds "$theirs" "ffmpeg did not mix the show"
# Goal: at most 0.5.
if [ -n "$ours" ] && [ -n "$theirs" ]; then
    figure vs_ffmpeg_cpu_ratio "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')"
else
    skipped vs_ffmpeg_cpu_ratio "one of the two CPU times is missing"
fi

# ---- The idle program: the main window offscreen on fresh settings with a show loaded (the
# tests' small playlist, its sounds one of the show's files), its devices open on the private
# sound server and nothing playing; the CPU of all its threads (the sound server's client side
# included) over 10 s once it has settled. Measured only while the program really holds a
# stream on the server: a program that opened no device costs nothing and proves nothing.
# Goal: idle_cpu_percent at most 2.
idle_home=$(mktemp -d)
LC_ALL=C sed -e "s#^/shows/.*\.\(wav\|mp3\)\r\$#$show/channel01.mp3\r#" \
    "$top/tests/fixtures/presets/small.lum" >"$idle_home/show.lum"
HOME="$idle_home" XDG_CONFIG_HOME="$idle_home/config" XDG_DATA_HOME="$idle_home/data" \
    "$dir/app/lumora" "$idle_home/show.lum" >/dev/null 2>&1 &
idle_pid=$!
ticks() { # <stat file>: user + system clock ticks of the process (all its threads) or thread
    sed 's/.*) //' "$1" 2>/dev/null | awk '{ print $12 + $13 }'
}
sleep 10
streams=$(pactl list short sink-inputs 2>/dev/null | grep -c .)
all0=$(ticks /proc/$idle_pid/stat) ui0=$(ticks /proc/$idle_pid/task/$idle_pid/stat)
sleep 10
all1=$(ticks /proc/$idle_pid/stat) ui1=$(ticks /proc/$idle_pid/task/$idle_pid/stat)
kill -0 "$idle_pid" 2>/dev/null
alive=$?
kill "$idle_pid" 2>/dev/null
wait "$idle_pid" 2>/dev/null
rm -rf "$idle_home"
hz=$(getconf CLK_TCK)
if [ "$alive" -ne 0 ] || [ -z "$all0" ] || [ -z "$all1" ]; then
    skipped idle_cpu_percent "the program did not keep running"
    skipped idle_ui_thread_cpu_percent "the program did not keep running"
elif [ "${streams:-0}" -lt 1 ]; then
    skipped idle_cpu_percent "the program held no stream on the sound server"
    skipped idle_ui_thread_cpu_percent "the program held no stream on the sound server"
else
    figure idle_cpu_percent "$(awk -v t=$((all1 - all0)) -v hz="$hz" \
        'BEGIN { printf "%.1f", 100 * t / hz / 10 }')"
    figure idle_ui_thread_cpu_percent "$(awk -v t=$((ui1 - ui0)) -v hz="$hz" \
        'BEGIN { printf "%.1f", 100 * t / hz / 10 }')"
fi

# ---- A key on the main window against paplay of the same file, each to the first sound on the
# private sound server's sink, ten of each interleaved; a stop against paplay killed, each to
# the sound's fall; then 40 fresh starts of the program each playing a 30 s tone. Goals:
# press_to_sound_ms and busy_press_to_sound_ms (another channel playing on the device) below
# paplay_to_sound_ms; stop_to_silence_ms at most 10; pause_to_silence_ms at most
# stop_to_silence_ms + 3 and level_change_ms at most 15 (both written over the queue as a stop
# is); plays_with_gap 0 (no play breaks off).
run_bench press "$dir/bench/bench_press"
# skipped_presses <suffix> <reason>: the press figures of a server that did not start.
skipped_presses() {
    local name
    for name in press_to_sound_ms busy_press_to_sound_ms paplay_to_sound_ms stop_to_silence_ms \
        paplay_kill_to_silence_ms pause_to_silence_ms level_change_ms plays_with_gap; do
        skipped "$name$1" "$2"
    done
}
# The same on PipeWire's PulseAudio layer. Goals: both presses below paplay_to_sound_ms_pipewire,
# and stop_to_silence_ms_pipewire, pause_to_silence_ms_pipewire and level_change_ms_pipewire
# too (its graph runs in quanta: a stop no slower than the server starts a sound).
if start_pipewire >"$dir/pipewire-start.txt"; then
    PULSE_SERVER="unix:$pw_run/pulse/native" run_bench press_pipewire "$dir/bench/bench_press" \
        _pipewire
else
    skipped_presses _pipewire "$(tail -1 "$dir/pipewire-start.txt")"
fi
stop_pipewire

# ---- The same presses on a sink held at 48 kHz, the rate of most sound cards and of PipeWire's
# graph. Goals as above, each below paplay_to_sound_ms_48k.
if start_pinned_server 48000 "module-null-sink sink_name=lumora_48k rate=48000" \
    >"$dir/pinned-start.txt"; then
    PULSE_SERVER="$pinned_address" run_bench press_48k "$dir/bench/bench_press" _48k
else
    skipped_presses _48k "$(tail -1 "$dir/pinned-start.txt")"
fi
stop_pinned_servers

# ---- 100 plays of a 3 s sound, each from silence, in one run of the audio library, on sinks
# held at 44.1 and 48 kHz. Goal: plays_from_silence_dead and plays_from_silence_dead_48k 0.
for rate in 44100 48000; do
    suffix=$([ "$rate" = 48000 ] && echo _48k)
    if start_pinned_server "$rate" "module-null-sink sink_name=lumora_pinned rate=$rate" \
        >"$dir/pinned-start.txt"; then
        PULSE_SERVER="$pinned_address" run_bench "silence$suffix" "$dir/bench/bench_press" \
            --from-silence "$suffix"
    else
        skipped "plays_from_silence_dead$suffix" "$(tail -1 "$dir/pinned-start.txt")"
    fi
    stop_pinned_servers
done

# ---- 30 cues started and stopped over a bed on a pipe sink at 48 kHz, which gives back nothing
# it has taken (as a sound card without timer scheduling or a Bluetooth sink does), read from its
# pipe. Goal: cut_starts_pipe_sink and stops_without_ramp_pipe_sink 0.
if start_pinned_server 48000 "module-pipe-sink sink_name=lumora_pipe" \
    "file=@RUN@/sink.pipe format=float32le channels=2 rate=48000" \
    "use_system_clock_for_timing=yes" >"$dir/pinned-start.txt"; then
    PULSE_SERVER="$pinned_address" run_bench pipe "$dir/bench/bench_press" --pipe-sink \
        "$pinned_run/sink.pipe"
else
    skipped cut_starts_pipe_sink "$(tail -1 "$dir/pinned-start.txt")"
    skipped stops_without_ramp_pipe_sink "$(tail -1 "$dir/pinned-start.txt")"
fi
stop_pinned_servers

# ---- The windows. Goals: overview_second_cpu_ms and main_window_second_cpu_ms at most 5,
# script_open_ms (a 240 KB script of 4,000 soft-broken lines read) at most 100,
# log_tick_us under 2,000, key_to_first_frame within the next device period (256).
run_bench views "$dir/bench/bench_views"
run_bench mainwindow "$dir/bench/bench_mainwindow"
run_bench log "$dir/bench/bench_log"
run_bench keymap "$dir/bench/bench_keymap"

# ---- Keys from outside to the play. Goals: remote_char_to_play_us and lr1_key_to_play_us
# under 5,000, xkeys_key_to_play_us_max at most 11,000, xkeys_report_dispatch_us at most 50.
run_bench remote "$dir/bench/bench_remote"
run_bench panels "$dir/bench/bench_panels"
run_bench xkeys "$dir/bench/bench_xkeys"

# A preset recall that loads a different one of the MP3s above on each of the 32 channels.
# Goals: recall_32_loads_ms at most 250, recall_32_ui_stall_ms at most 50.
run_bench recall "$dir/bench/bench_recall" "$show"

# The LD-1 panel's live values from 32 looping channels on a 19200-baud line, in every layout.
# Goals: ld1_live_bytes_per_s at most 1,440 and ld1_backlog_max_bytes at most 192.
run_bench ld1 "$dir/bench/bench_ld1"

# Backups of 256 MB and 1 GB shows (about 4 GB of files, removed afterwards). Goal: memory flat
# (backup_rss_growth_mb near 0 at both sizes).
run_bench backup "$dir/bench/bench_backup"

# A 10-minute CD track extracted from a generated image. Goal: memory flat
# (cd_extract_rss_growth_mb near 0) and many times real time.
run_bench cd "$dir/bench/bench_cd"

# A 200 MB download from the tests' FTP server. Goal: ftp_vs_curl_ratio at most 1.5.
run_bench ftp "$dir/bench/bench_ftp"

# MIDI over the private JACK server. Goals: midi_note_to_play_ms at most one JACK period + 1 ms,
# mtc_cue_error_ms at most two quarter frames (20 ms at 25 fps).
if [ -n "$started_jack_pid" ]; then
    run_bench midi "$dir/bench/bench_midi"
    run_bench mtc "$dir/bench/bench_mtc"
else
    skipped midi_note_to_play_ms "no JACK server"
    skipped mtc_cue_error_ms "no JACK server"
fi

if [ "$missing" -ne 0 ]; then
    echo "note: some figures could not be measured" >&2
    exit 1
fi

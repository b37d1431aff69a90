#!/usr/bin/env bash
# Builds and runs the benchmarks: the audio library renders a 60 s show of 32 MP3 channels plus
# the preview channel; ffmpeg mixes the same 32 files as the reference. Then the overview grid
# under a running show, offscreen; then MIDI notes travel from a JACK port to a playing channel
# (a dummy JACK server is started when none answers). Prints `name: value`.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
dir="${LUMORA_BUILD_DIR:-$top/build/Release}"
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$dir" --parallel "${LUMORA_JOBS:-2}" --target lumora bench_audiolib bench_views bench_recall bench_midi bench_mtc bench_backup bench_cd bench_ftp bench_ld1 >/dev/null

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

"$dir/bench/bench_audiolib" "$show" | tee "$dir/bench-audiolib.txt"
ours=$(sed -n 's/^cpu_seconds: //p' "$dir/bench-audiolib.txt")

inputs=()
for i in $(seq -w 1 32); do inputs+=(-i "$show/channel$i.mp3"); done
TIMEFORMAT="%U %S"
reference=$({ time ffmpeg -v error -threads 1 "${inputs[@]}" \
    -filter_complex "amix=inputs=32" -f null - >/dev/null 2>&1; } 2>&1 | tail -1)
theirs=$(echo "$reference" | awk '{ print $1 + $2 }')
echo "ffmpeg_cpu_seconds: $theirs"
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "vs_ffmpeg_cpu_ratio: %.2f\n", a / b }'

# The idle program: the main window offscreen on fresh settings, its device open on the sound
# server and nothing playing; its CPU over 10 s once it has settled. Most of it is the sound
# server's client side (ALSA's plug-in and its library waking every period), which the program
# cannot make cheaper: idle_cpu_percent_ours is our own share, the UI thread (its timers) plus
# the device callbacks' own time measured above. Goal: our own share at most 2 % of a core.
idle_home=$(mktemp -d)
HOME="$idle_home" XDG_CONFIG_HOME="$idle_home/config" XDG_DATA_HOME="$idle_home/data" \
    QT_QPA_PLATFORM=offscreen "$dir/app/lumora" >/dev/null 2>&1 &
idle_pid=$!
ticks() { # <stat file>: user + system clock ticks
    sed 's/.*) //' "$1" | awk '{ print $12 + $13 }'
}
sleep 10
all0=$(ticks /proc/$idle_pid/stat) ui0=$(ticks /proc/$idle_pid/task/$idle_pid/stat)
sleep 10
all1=$(ticks /proc/$idle_pid/stat) ui1=$(ticks /proc/$idle_pid/task/$idle_pid/stat)
kill "$idle_pid" 2>/dev/null || true
wait "$idle_pid" 2>/dev/null || true
rm -rf "$idle_home"
callback=$(sed -n 's/^idle_callback_cpu_percent: //p' "$dir/bench-audiolib.txt")
awk -v all=$((all1 - all0)) -v ui=$((ui1 - ui0)) -v cb="${callback:-0}" -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "idle_cpu_percent: %.1f\nidle_ui_thread_cpu_percent: %.1f\n", 100 * all / hz / 10, 100 * ui / hz / 10
             printf "idle_cpu_percent_ours: %.1f\n", 100 * ui / hz / 10 + cb }'

# Goal: overview_second_cpu_ms at most 10 (1 % of a core); script_open_ms (a 240 KB script of
# 4,000 soft-broken lines read) at most 100.
QT_QPA_PLATFORM=offscreen "$dir/bench/bench_views" 2>/dev/null | tee "$dir/bench-views.txt"

# A preset recall that loads a different one of the MP3s above on each of the 32 channels.
# Goals: recall_32_loads_ms at most 250, recall_32_ui_stall_ms at most 50.
QT_QPA_PLATFORM=offscreen "$dir/bench/bench_recall" "$show" 2>/dev/null | tee "$dir/bench-recall.txt"

# The LD-1 panel's live values from 32 looping channels on a 19200-baud line, in every layout.
# Goals: ld1_live_bytes_per_s at most 1,440 and ld1_backlog_max_bytes at most 192.
QT_QPA_PLATFORM=offscreen "$dir/bench/bench_ld1" 2>/dev/null | tee "$dir/bench-ld1.txt"

# Backups of 256 MB and 1 GB shows (about 4 GB of files, removed afterwards). Goal: memory flat
# (backup_rss_growth_mb near 0 at both sizes).
"$dir/bench/bench_backup" | tee "$dir/bench-backup.txt"

# A 10-minute CD track extracted from a generated image. Goal: memory flat
# (cd_extract_rss_growth_mb near 0) and many times real time.
"$dir/bench/bench_cd" | tee "$dir/bench-cd.txt"

# A 200 MB download from the tests' FTP server. Goal: ftp_vs_curl_ratio at most 1.5.
"$dir/bench/bench_ftp" | tee "$dir/bench-ftp.txt"

# Goal: midi_note_to_play_ms at most one JACK period + 1 ms.
source "$top/scripts/jackserver.sh"
start_jack_server
trap stop_jack_server EXIT
"$dir/bench/bench_midi" | tee "$dir/bench-midi.txt"

# Goal: mtc_cue_error_ms at most two quarter frames (20 ms at 25 fps).
"$dir/bench/bench_mtc" | tee "$dir/bench-mtc.txt"

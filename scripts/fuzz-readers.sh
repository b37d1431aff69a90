#!/usr/bin/env bash
# Builds the readers' fuzz targets with clang (libFuzzer, address and undefined-behaviour
# sanitizers) into build/fuzz and runs each for the given seconds. Every corpus starts from
# seeds the program's own writers make (each target writes them when LUMORA_FUZZ_SEEDS names a
# folder) and, for the playlist and script readers, the tests' fixtures; the sound decoder's seeds
# are the sound fixtures themselves. Inputs that crash, hang or leak land in
# build/fuzz/findings/<reader>; any finding fails the run.
# Usage: scripts/fuzz-readers.sh [seconds per target] [jobs] [reader ...|all]
# Readers: playlist richtext ftp midi keypad restore overview settings log panels decoder.
# LUMORA_JOBS limits the parallel build jobs.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
jobs="${2:-1}"
shift $(( $# >= 2 ? 2 : $# ))
readers=("$@")
dir="${LUMORA_FUZZ_DIR:-$top/build/fuzz}"
# Warnings fail the build in CI (CI=true); LUMORA_WERROR=ON or OFF says so anywhere.
werror="${LUMORA_WERROR:-$([ "${CI:-}" = true ] && echo ON || echo OFF)}"

declare -A targets=(
    [playlist]=fuzz_playlist_readers [richtext]=fuzz_richtext_reader [ftp]=fuzz_ftp_listing
    [midi]=fuzz_midi_input [keypad]=fuzz_keypad_reports [restore]=fuzz_restore
    [overview]=fuzz_overview_layout [settings]=fuzz_settings_file [log]=fuzz_log_files
    [panels]=fuzz_remote_panels [decoder]=fuzz_file_decoder)
all=(playlist richtext ftp midi keypad restore overview settings log panels decoder)
if [ ${#readers[@]} -eq 0 ]; then
    readers=(playlist)
elif [ "${readers[0]}" = all ]; then
    readers=("${all[@]}")
fi
build=()
for reader in "${readers[@]}"; do
    if [ -z "${targets[$reader]:-}" ]; then
        echo "unknown reader: $reader (${all[*]} or all)" >&2
        exit 2
    fi
    build+=("${targets[$reader]}")
done

CC=clang CXX=clang++ cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLUMORA_FUZZ=ON -DLUMORA_BENCH=OFF -DLUMORA_WERROR="$werror" \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link" >/dev/null
cmake --build "$dir" --target "${build[@]}" --parallel "${LUMORA_JOBS:-$(nproc)}"

parallel=()
if [ "$jobs" -gt 1 ]; then
    parallel=(-jobs="$jobs" -workers="$jobs")
fi
export QT_QPA_PLATFORM=offscreen
failed=()
for reader in "${readers[@]}"; do
    target="${targets[$reader]}"
    binary="$dir/tests/fuzz/$target"
    corpus="$dir/corpus/$reader"
    findings="$dir/findings/$reader"
    mkdir -p "$corpus" "$findings"
    LUMORA_FUZZ_SEEDS="$dir/seeds/$reader" "$binary" >/dev/null
    cp "$dir/seeds/$reader"/. "$corpus/" -r
    case "$reader" in
        playlist) cp -n "$top"/tests/fixtures/presets/readers/*.lum "$corpus/" ;;
        richtext) cp -n "$top"/tests/fixtures/richtext/*.rtf "$corpus/" ;;
    esac
    echo "== $reader ($target), ${seconds} s"
    # Leaks count as findings: libFuzzer reports an input after which memory stayed taken.
    # The run's own working folder, so fuzz workers' logs stay in the build folder.
    rc=0
    (cd "$dir" && ASAN_OPTIONS=malloc_context_size=10 \
        LSAN_OPTIONS="suppressions=$top/scripts/lsan.supp:print_suppressions=0" \
        "$binary" "$corpus" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
        -rss_limit_mb=4096 "${parallel[@]}" -artifact_prefix="$findings/" \
        -print_final_stats=1) >"$dir/$reader.log" 2>&1 || rc=$?
    grep -E '^(stat::number_of_executed_units|SUMMARY|==[0-9]+==ERROR|INFO: Seed)' \
        "$dir/$reader.log" || true
    if [ "$rc" -ne 0 ] || [ -n "$(ls -A "$findings")" ]; then
        tail -n 40 "$dir/$reader.log"
        failed+=("$reader")
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/$reader.log" | tail -1)
    echo "$reader: ${runs:-0} runs in ${seconds} s ($(( ${runs:-0} / (seconds > 0 ? seconds : 1) )) runs/s)"
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz findings in: ${failed[*]} (see $dir/findings)" >&2
    exit 1
fi

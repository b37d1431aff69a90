#!/usr/bin/env bash
# Builds a reader fuzzer with clang (libFuzzer, address and undefined-behaviour sanitizers) into
# build/fuzz and runs it, seeded with that reader's fixtures: the playlist readers (default) or
# the script reader's rich text. Inputs that crash land in build/fuzz/findings.
# Usage: scripts/fuzz-readers.sh [seconds] [jobs] [playlist|richtext]
# LUMORA_JOBS limits the parallel build jobs.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
jobs="${2:-1}"
reader="${3:-playlist}"
dir="${LUMORA_FUZZ_DIR:-$top/build/fuzz}"
case "$reader" in
    playlist) target=fuzz_playlist_readers; seeds=("$top"/tests/fixtures/presets/readers/*.lum) ;;
    richtext) target=fuzz_richtext_reader; seeds=("$top"/tests/fixtures/richtext/*.rtf) ;;
    *) echo "unknown reader: $reader (playlist or richtext)" >&2; exit 2 ;;
esac
CC=clang CXX=clang++ cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLUMORA_FUZZ=ON -DLUMORA_BENCH=OFF -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link" >/dev/null
cmake --build "$dir" --target "$target" --parallel "${LUMORA_JOBS:-$(nproc)}"
corpus="$dir/corpus/$reader"
mkdir -p "$corpus" "$dir/findings"
cp -n "${seeds[@]}" "$corpus/"
parallel=()
if [ "$jobs" -gt 1 ]; then
    parallel=(-jobs="$jobs" -workers="$jobs")
fi
# Qt and the program's singletons live until exit; leaks are not what this run looks for.
cd "$dir"
ASAN_OPTIONS=detect_leaks=0:malloc_context_size=2 "$dir/tests/fuzz/$target" \
    "$corpus" -max_total_time="$seconds" -max_len=65536 "${parallel[@]}" \
    -artifact_prefix="$dir/findings/" -print_final_stats=1

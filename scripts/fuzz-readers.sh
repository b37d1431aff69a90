#!/usr/bin/env bash
# Builds the playlist reader fuzzer with clang (libFuzzer, address sanitizer) into build/fuzz
# and runs it, seeded with the reader fixtures. Inputs that crash land in build/fuzz/findings.
# Usage: scripts/fuzz-readers.sh [seconds] [jobs]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
jobs="${2:-1}"
dir="${LUMORA_FUZZ_DIR:-$top/build/fuzz}"
CC=clang CXX=clang++ cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLUMORA_FUZZ=ON -DLUMORA_BENCH=OFF -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link" >/dev/null
cmake --build "$dir" --target fuzz_playlist_readers --parallel "$(nproc)"
mkdir -p "$dir/corpus" "$dir/findings"
cp -n "$top"/tests/fixtures/presets/readers/*.lum "$dir/corpus/"
parallel=()
if [ "$jobs" -gt 1 ]; then
    parallel=(-jobs="$jobs" -workers="$jobs")
fi
# Qt and the program's singletons live until exit; leaks are not what this run looks for.
cd "$dir"
ASAN_OPTIONS=detect_leaks=0:malloc_context_size=2 "$dir/tests/fuzz/fuzz_playlist_readers" \
    "$dir/corpus" -max_total_time="$seconds" -max_len=65536 "${parallel[@]}" \
    -artifact_prefix="$dir/findings/" -print_final_stats=1

#!/usr/bin/env bash
# Configures and builds into build/<type> with Ninja and ccache.
# Usage: scripts/build.sh [Release|Debug|RelWithDebInfo] [target...]
# Without targets everything is built (the program, tests, benchmarks); with targets only those
# and what they need. LUMORA_BUILD_DIR picks the build folder, LUMORA_JOBS the number of jobs.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
type="${1:-RelWithDebInfo}"
shift || true
dir="${LUMORA_BUILD_DIR:-$top/build/$type}"
# Warnings fail the build in CI (CI=true); LUMORA_WERROR=ON or OFF says so anywhere.
werror="${LUMORA_WERROR:-$([ "${CI:-}" = true ] && echo ON || echo OFF)}"
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DLUMORA_WERROR="$werror" \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
targets=()
for t in "$@"; do
    targets+=(--target "$t")
done
cmake --build "$dir" --parallel "${LUMORA_JOBS:-$(nproc)}" "${targets[@]}"

#!/usr/bin/env bash
# Configures and builds into build/<type> with Ninja and ccache.
# Usage: scripts/build.sh [Release|Debug|RelWithDebInfo]
# LUMORA_BUILD_DIR picks the build folder, LUMORA_JOBS the number of parallel jobs.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
type="${1:-RelWithDebInfo}"
dir="${LUMORA_BUILD_DIR:-$top/build/$type}"
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$dir" --parallel "${LUMORA_JOBS:-$(nproc)}"

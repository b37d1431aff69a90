#!/usr/bin/env bash
# Installs what is missing, builds a release and starts Lumora.
# Usage: scripts/run.sh [playlist.lum]
# LUMORA_BUILD_DIR picks the build folder, as for scripts/build.sh.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh"
"$top/scripts/build.sh" Release
exec "${LUMORA_BUILD_DIR:-$top/build/Release}/app/lumora" "$@"

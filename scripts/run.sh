#!/usr/bin/env bash
# Installs what is missing, builds a release and starts Lumora.
# Usage: scripts/run.sh [playlist.lum]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh"
"$top/scripts/build.sh" Release
exec "$top/build/Release/app/lumora" "$@"

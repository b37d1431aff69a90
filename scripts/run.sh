#!/usr/bin/env bash
# Installs what is missing, builds the program (with its manuals, not the tests) and starts it.
# Usage: scripts/run.sh [playlist.lum]
# LUMORA_BUILD_DIR picks the build folder, as for scripts/build.sh.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh"
# The keypads' udev rule into the system, once (and again when it changed). Only here: the
# tests and CI leave the system's folders alone.
"$top/scripts/udev-rule.sh"
"$top/scripts/build.sh" Release lumora
exec "${LUMORA_BUILD_DIR:-$top/build/Release}/app/lumora" "$@"

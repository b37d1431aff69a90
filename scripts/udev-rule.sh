#!/usr/bin/env bash
# Puts the keypads' udev rule into the running system, so their hidraw nodes open without root:
# when it is missing there or differs, with a line saying so; else silently. A system without
# that folder (no udev: a container) needs none.
# Usage: scripts/udev-rule.sh [rules folder]   (default /etc/udev/rules.d)
set -euo pipefail
rule="$(cd "$(dirname "$0")/.." && pwd)/packaging/udev/70-lumora-keypads.rules"
dir="${1:-/etc/udev/rules.d}"
target="$dir/70-lumora-keypads.rules"
if [ ! -d "$dir" ] || cmp -s "$rule" "$target"; then
    exit 0
fi
sudo=""
if [ ! -w "$dir" ] && [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
if ! $sudo install -m 0644 "$rule" "$target"; then
    echo "Could not install the keypads' udev rule as $target: keypads may need root" >&2
    exit 0
fi
echo "Installed the keypads' udev rule as $target; plug a keypad in again"
if [ "$dir" = /etc/udev/rules.d ] && command -v udevadm >/dev/null 2>&1; then
    $sudo udevadm control --reload-rules 2>/dev/null || true
    $sudo udevadm trigger --subsystem-match=hidraw 2>/dev/null || true
fi

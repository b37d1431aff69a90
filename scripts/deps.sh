#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Idempotent: asks apt only for what is missing. Works as root or through sudo.
set -euo pipefail

packages=(
    g++ cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-serialport-dev
    qtkeychain-qt6-dev
    qt6-translations-l10n  # Qt's own German texts: message-box buttons, file and colour dialogs
    libxcb1-dev  # keys are read by their caps from the X server's keyboard map
    libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
    libsamplerate0-dev portaudio19-dev libasound2-dev
    libpulse-dev  # the sound server's own rate, which ALSA's pulse plug-in does not tell
    librtmidi-dev libhidapi-dev libgpiod-dev
    libcdio-dev libcdio-paranoia-dev
    libcurl4-openssl-dev libzip-dev
    libminizip-dev  # writes the backup archives (members of one name, which libzip refuses)
    libgtest-dev libgmock-dev libbenchmark-dev
    pulseaudio pulseaudio-utils libasound2-plugins python3-pyftpdlib clang ffmpeg socat
    libclang-rt-14-dev  # libFuzzer and the sanitizers' runtimes, which clang only recommends
    fonts-dejavu-core  # the grids' fonts (Tahoma and the others) fall back to these
    fonts-liberation  # its narrow face stands in for the small screens' "Small Fonts"
    libjack-jackd2-dev  # JACK devices play through a client of our own
    jackd2  # a dummy JACK server carries the MIDI tests (its debconf question takes the default)
    gdb  # a test case that hangs prints every thread's stack before CTest ends it
    # The benchmarks' second sound server, a Debian desktop's own: PipeWire with its PulseAudio
    # layer, under a session bus of its own (dbus-run-session is in dbus-daemon)
    pipewire pipewire-pulse wireplumber dbus-daemon
    # the key tests type on an X server of their own, in US and German layouts
    xvfb x11-xkb-utils libxcb-xtest0-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"

# Sourced by test.sh: starts a PulseAudio daemon with a null sink when none runs,
# so tests can play through a real device on a machine without a sound card.
started_pulse=""

# In CI (CI set to a value) a server that cannot be had fails the run, as a missing JACK server
# does: the real-device tests must prove the real road there. Elsewhere they skip, saying why.
sound_server_missing() { # <reason>
    if [ -n "${CI:-}" ]; then
        echo "error: $1; CI needs a sound server for the real-device tests" >&2
        return 1
    fi
    echo "note: $1; real-device tests will skip"
}

start_sound_server() {
    if ! command -v pulseaudio >/dev/null; then
        sound_server_missing "pulseaudio is not installed (scripts/deps.sh)"
        return
    fi
    if pactl info >/dev/null 2>&1; then
        return 0
    fi
    export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/lumora-runtime-$(id -u)}"
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    # A server already answering in that folder (another run's, or one started by hand) is
    # used, never stopped: only the one started here is ours to stop.
    if ! pactl info >/dev/null 2>&1; then
        pulseaudio --daemonize=yes --system=false --exit-idle-time=-1 \
            --disallow-exit -n \
            --load="module-null-sink sink_name=lumora_null rate=48000" \
            --load="module-native-protocol-unix" >/dev/null 2>&1 || true
        for _ in $(seq 1 50); do
            pactl info >/dev/null 2>&1 && { started_pulse=1; break; }
            sleep 0.1
        done
    fi
    if pactl info >/dev/null 2>&1; then
        # Tests point XDG_RUNTIME_DIR at private folders; the server's address stays put.
        export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
        pactl set-default-sink lumora_null >/dev/null 2>&1 || true
    else
        sound_server_missing "no sound server could be started"
    fi
}

stop_sound_server() {
    if [ -n "$started_pulse" ]; then
        pulseaudio --kill >/dev/null 2>&1 || true
    fi
}

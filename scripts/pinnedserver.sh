# Sourced by bench.sh and bench-under-load.sh: private PulseAudio servers of the script's own
# whose sink stays at one rate (an idle sink would take up the rate of whichever stream comes).
# start_pinned_server <rate> <sink module...> (@RUN@ in it stands for the server's folder)
# leaves its address in pinned_address, its folder in pinned_run; stop_pinned_servers stops
# them by their PIDs, never a server the script did not start.

# A runtime folder of the script's own in XDG_RUNTIME_DIR, where no client may start a sound
# server of the desktop's kind behind its back; the caller removes it.
private_runtime_folder() {
    export XDG_RUNTIME_DIR
    XDG_RUNTIME_DIR=$(mktemp -d /tmp/lumora-bench.XXXXXX)
    chmod 700 "$XDG_RUNTIME_DIR"
    unset PULSE_SERVER
    printf 'autospawn = no\n' >"$XDG_RUNTIME_DIR/client.conf"
    export PULSE_CLIENTCONFIG="$XDG_RUNTIME_DIR/client.conf"
}

pinned_pids=() pinned_runs=() pinned_address="" pinned_run=""
start_pinned_server() {
    local rate=$1
    shift
    pinned_run=$(mktemp -d /tmp/lumora-bench-pa.XXXXXX)
    chmod 700 "$pinned_run"
    pinned_runs+=("$pinned_run")
    mkdir -p "$pinned_run/config/pulse"
    printf 'default-sample-rate = %s\nalternate-sample-rate = %s\n' "$rate" "$rate" \
        >"$pinned_run/config/pulse/daemon.conf"
    env -u PULSE_SERVER XDG_RUNTIME_DIR="$pinned_run" XDG_CONFIG_HOME="$pinned_run/config" \
        PULSE_CONFIG="$pinned_run/config/pulse/daemon.conf" \
        pulseaudio --daemonize=no --system=false --exit-idle-time=-1 --disallow-exit \
        --use-pid-file=no --log-level=error -n --load="${*//@RUN@/$pinned_run}" \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$pinned_run/native" \
        >"$pinned_run/log" 2>&1 &
    pinned_pids+=($!)
    pinned_address="unix:$pinned_run/native"
    for _ in $(seq 1 100); do
        PULSE_SERVER="$pinned_address" pactl info >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "a private PulseAudio at $rate Hz did not start"
    return 1
}
stop_pinned_servers() {
    local pid run
    for pid in "${pinned_pids[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    for run in "${pinned_runs[@]}"; do
        rm -rf "$run"
    done
    pinned_pids=() pinned_runs=()
}

# Sourced by test.sh and bench.sh: starts a JACK server with the dummy backend when none
# answers, so the MIDI tests exchange real messages on a machine without a sound card.
started_jack_pid=""

start_jack_server() {
    command -v jackd >/dev/null || return 0
    if jack_lsp >/dev/null 2>&1; then
        return 0
    fi
    jackd --no-realtime -d dummy -r 48000 -p 256 >/dev/null 2>&1 &
    local pid=$!
    # Up to 10 s: on a busy machine the server takes its time to answer.
    for _ in $(seq 1 100); do
        if jack_lsp >/dev/null 2>&1; then
            started_jack_pid=$pid
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    echo "note: no JACK server could be started; the MIDI tests over JACK will skip"
}

stop_jack_server() {
    if [ -n "$started_jack_pid" ]; then
        kill "$started_jack_pid" 2>/dev/null || true
        wait "$started_jack_pid" 2>/dev/null || true
    fi
}

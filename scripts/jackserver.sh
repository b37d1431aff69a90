# Sourced by test.sh, sanitize.sh and bench.sh: starts a JACK server with the dummy backend when
# none answers, so the MIDI tests exchange real messages on a machine without a sound card.
# In CI (CI set to a value) a server that cannot be had fails the run: the MIDI tests must prove
# the real road there. Elsewhere they skip, each saying why.
started_jack_pid=""

jack_missing() { # <reason>
    if [ -n "${CI:-}" ]; then
        echo "error: $1; CI needs a JACK server for the MIDI tests" >&2
        return 1
    fi
    echo "note: $1; the MIDI tests over JACK will skip"
}

start_jack_server() {
    if ! command -v jackd >/dev/null; then
        jack_missing "jackd is not installed (package jackd2, scripts/deps.sh)"
        return
    fi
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
    jack_missing "no JACK server could be started (jackd -d dummy)"
}

stop_jack_server() {
    if [ -n "$started_jack_pid" ]; then
        kill "$started_jack_pid" 2>/dev/null || true
        wait "$started_jack_pid" 2>/dev/null || true
    fi
}

# Loopback ports for the HTTP benchmarks, sourced by run.sh and balanced.sh.

# A loopback port nothing listens on.
free_port() {
    local port
    while :; do
        port=$((20000 + RANDOM % 40000))
        (echo >"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
    done
}

# Waits up to 30 s for something to answer on the port.
wait_up() {
    for _ in $(seq 1 600); do
        (echo >"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
        sleep 0.05
    done
    echo "bench/http: nothing answers on port $1" >&2
    return 1
}

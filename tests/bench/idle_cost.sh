#!/usr/bin/env bash
# What the client costs while its main screen sits open: CPU % of one core and RSS over a
# window of SECONDS (default 60), with the demo backend drawing, the countdown ticking and
# the ad carousels sliding. The Release client runs offscreen, logged in as the demo user,
# in a throwaway home with its own keyring.
# Usage: tests/bench/idle_cost.sh [SECONDS]   (needs port 8787 free: the client's built-in backend)
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
SECONDS_TO_MEASURE=${1:-60}
BUILD="$ROOT/build/release"

if [ -z "${ORVANE_IDLE_INNER:-}" ]; then
    source "$ROOT/scripts/lib.sh"
    ensure_packages "${BUILD_PACKAGES[@]}" gnome-keyring dbus libsecret-tools curl
    ensure_server_modules
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_TESTS=OFF >/dev/null
    cmake --build "$BUILD" --target orvane
    if (exec 3<>/dev/tcp/127.0.0.1/8787) 2>/dev/null; then
        echo "Port 8787 is taken; stop that backend first." >&2
        exit 1
    fi
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    export HOME="$tmp" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"
    export XDG_RUNTIME_DIR="$tmp/run"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    # A private session bus with an unlocked keyring, so the stored login is found.
    exec dbus-run-session -- env ORVANE_IDLE_INNER=1 bash -c '
      echo -n orvane-bench | gnome-keyring-daemon --daemonize --unlock --components=secrets >/dev/null
      exec "$0" "$@"' "$0" "$SECONDS_TO_MEASURE"
fi

api=http://127.0.0.1:8787
password=bench-$RANDOM$RANDOM
server_pid="" client_pid=""
cleanup() {
    for pid in $client_pid $server_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
trap cleanup EXIT

node "$ROOT/server/index.js" --port 8787 --demo --test-control --demo-user demo --demo-password "$password" \
    >"$HOME/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 1 100); do
    curl -sf "$api/__test/lotteries" >/dev/null 2>&1 && break
    sleep 0.2
done

# The login the player would type, stored where the client keeps it between runs.
login=$(curl -sf -H 'Content-Type: application/json' \
    -d "{\"username\":\"demo\",\"password\":\"$password\"}" "$api/api/auth/login")
node -e '
  const fs = require("fs");
  const body = JSON.parse(process.argv[1]);
  const d = body.data || body;
  const user = JSON.stringify(d.user).replace(/\\/g, "\\\\").replace(/"/g, "\\\"");
  fs.mkdirSync(process.argv[2], {recursive: true});
  fs.writeFileSync(process.argv[2] + "/Orvane.conf", "[General]\nauth_user_json=\"" + user + "\"\n");
  fs.writeFileSync(process.argv[3], d.token);
' "$login" "$XDG_CONFIG_HOME/Orvane" "$HOME/token"
secret-tool store --label=Orvane user auth_token server Orvane type plaintext <"$HOME/token"

QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='*.debug=false' "$BUILD/orvane" >"$HOME/client.log" 2>&1 &
client_pid=$!

# Logged in once the live channel carries the demo user.
for _ in $(seq 1 100); do
    curl -sf "$api/__test/sockets" | grep -q '"username":"demo"' && break
    sleep 0.2
done
curl -sf "$api/__test/sockets" | grep -q '"username":"demo"' || {
    echo "The client did not log in; its log:" >&2
    cat "$HOME/client.log" >&2
    exit 1
}
sleep 10 # let the first loads and images settle

ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$client_pid/stat"; }
start_cpu=$(cpu)
start_ns=$(date +%s%N)
sleep "$SECONDS_TO_MEASURE"
end_cpu=$(cpu)
end_ns=$(date +%s%N)
rss_kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$client_pid/status")
hwm_kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$client_pid/status")

awk -v c=$((end_cpu - start_cpu)) -v t="$ticks" -v ns=$((end_ns - start_ns)) -v rss="$rss_kb" -v hwm="$hwm_kb" \
    'BEGIN { printf "idle CPU: %.2f %% of one core over %.0f s\nRSS: %.1f MB (peak %.1f MB)\n",
             100 * c / t / (ns / 1e9), ns / 1e9, rss / 1024, hwm / 1024 }'

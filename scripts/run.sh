#!/usr/bin/env bash
# Sets up (packages, build) and runs Tivora against the bundled development backend, which serves a
# generated realistic catalogue (20 000 items, 15 warehouses) on a free loopback port. The backend ends
# when Tivora quits. Arguments go to Tivora (for example a tivoraapp: URL).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build="${TIVORA_BUILD_DIR:-$root/build}"

log=$(mktemp "${TMPDIR:-/tmp}/tivora-devserver.XXXXXX")
"$build/tools/devserver/tivora-devserver" --port 0 --items 20000 --locations 15 --seed 1 >"$log" 2>&1 &
backend=$!
trap 'kill "$backend" 2>/dev/null || true; wait "$backend" 2>/dev/null || true; rm -f "$log"' EXIT

url=""
for _ in $(seq 1 200); do
    url=$(sed -n 's/^Listening on \(http:\/\/127\.0\.0\.1:[0-9]*\/\).*/\1/p' "$log" | head -n 1)
    [ -n "$url" ] && break
    kill -0 "$backend" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$url" ]; then
    echo "run: the development backend did not start:" >&2
    cat "$log" >&2
    exit 1
fi
echo "run: development backend on $url (sign in with one of its demo users)"

# tivoraapp: links opened with gio open or xdg-open reach this build's program.
"$root/scripts/lib/register-url-handler.sh" "$build/src/app/tivora" ||
    echo "run: tivoraapp: links are not registered for this build" >&2

export TIVORA_BACKEND_URL="$url"
export TIVORA_UPDATE_FEED_URL="${url%/}/updates/release.json"
if [ "$(id -u)" -eq 0 ]; then
    # Workaround: the web sign-in sheet's engine refuses its sandbox as root.
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
"$build/src/app/tivora" "$@"

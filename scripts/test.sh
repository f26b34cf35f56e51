#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. Every service the tests need (a private D-Bus session
# with an unlocked Secret Service) is started here and ended with the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build="${TIVORA_BUILD_DIR:-$root/build}"
exec dbus-run-session -- "$root/scripts/lib/test-session.sh" "$build" "$@"

#!/usr/bin/env bash
# Runs inside dbus-run-session: unlocks a throw-away keyring, then runs CTest. Arguments after the build
# folder go to ctest.
set -euo pipefail
build="$1"
shift
keyring_home=$(mktemp -d)
trap 'rm -rf "$keyring_home"' EXIT
export TIVORA_KEYRING_HOME="$keyring_home"
# The keyring must be unlocked before anything with a display touches secrets, or it prompts and hangs.
eval "$(printf '%s' tivora-test | HOME="$keyring_home" XDG_DATA_HOME="$keyring_home/data" \
    gnome-keyring-daemon --unlock --components=secrets)"
export GNOME_KEYRING_CONTROL
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=offscreen
export LANG=C.UTF-8
if [ "$(id -u)" -eq 0 ]; then
    # Workaround: QtWebEngine refuses to start its sandbox as root.
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
cd "$build"
# The fuzz run (label "fuzz", only in a fuzz build) is left out unless the caller picks labels itself.
labels=(-LE fuzz)
for arg in "$@"; do
    case "$arg" in
    -L | -L* | --label-regex | --label-regex=*) labels=() ;;
    esac
done
ctest --output-on-failure --parallel "$(nproc)" --timeout 300 "${labels[@]}" "$@"

#!/usr/bin/env bash
# Registers a Tivora program for the current user as the handler of tivoraapp: links, so that
# `gio open`/`xdg-open` of such a link reaches it: writes the desktop entry into the user's applications
# folder with an absolute Exec line, and makes it the default for x-scheme-handler/tivoraapp.
#   register-url-handler.sh PROGRAM [DESKTOP_ENTRY]
# PROGRAM is the executable to start (absolute path); DESKTOP_ENTRY is the entry to copy (default: the
# one in resources/). Honours XDG_DATA_HOME and XDG_CONFIG_HOME.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
program=$(realpath "$1")
entry="${2:-$root/resources/com.kelmo.Tivora.desktop}"
[ -x "$program" ] || { echo "register-url-handler: $program is not an executable" >&2; exit 1; }

# The Exec value is quoted: inside the quotes '"', '`', '$' and '\' take a backslash and a literal '%' is
# written '%%'; then every backslash is doubled, as in any string value of a desktop entry.
quoted=$(printf '%s' "$program" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g')
apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$apps"
target="$apps/com.kelmo.Tivora.desktop"
tmp=$(mktemp "$apps/.com.kelmo.Tivora.XXXXXX")
EXEC_LINE="Exec=\"$quoted\" %u" awk '/^Exec=/ { print ENVIRON["EXEC_LINE"]; next } { print }' "$entry" >"$tmp"
mv "$tmp" "$target"
gio mime x-scheme-handler/tivoraapp com.kelmo.Tivora.desktop >/dev/null
echo "register-url-handler: tivoraapp: links open $program"

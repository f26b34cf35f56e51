#!/usr/bin/env bash
# Runs tivora-gallery once into a temporary folder, then checks that every listed page was written as
# a PNG with more than one colour in it (a blank page has one).
set -euo pipefail
gallery="$1"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$gallery" "$out"
status=0
count=0
while IFS= read -r page; do
    [ -n "$page" ] || continue
    count=$((count + 1))
    file="$out/$page.png"
    if [ ! -s "$file" ]; then
        echo "missing: $page.png"
        status=1
        continue
    fi
    colours=$(identify -format '%k' "$file")
    if [ "$colours" -le 1 ]; then
        echo "blank: $page.png"
        status=1
    fi
done < <("$gallery" --list)
if [ "$count" -eq 0 ]; then
    echo "the gallery lists no pages"
    status=1
fi
exit $status

#!/usr/bin/env bash
# Fails when a C++ source of the project differs from what clang-format makes of it (the repository's
# .clang-format). Run by CTest; `clang-format -i FILE` mends a file it names.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mapfile -d '' files < <(find src tests bench tools -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ ${#files[@]} -eq 0 ]; then
    echo "check-format: no sources found under $root" >&2
    exit 1
fi
clang-format --dry-run -Werror "${files[@]}"
echo "check-format: ${#files[@]} files formatted"

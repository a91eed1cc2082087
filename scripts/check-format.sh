#!/usr/bin/env bash
# Checks that every C++ source of the tree follows .clang-format; prints the
# files that do not and exits 1. `clang-format -i FILE` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check-format: clang-format is missing (scripts/install-deps.sh)" >&2; exit 2; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
# One run over all files; each file that differs is named in a warning.
if ! report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
  printf '%s\n' "$report" | grep -oE '^[^:]+\.(cpp|h):[0-9]+' | cut -d: -f1 | sort -u | sed 's/^/not formatted by .clang-format: /'
  exit 1
fi
echo "check-format: every source follows .clang-format"

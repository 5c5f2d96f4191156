#!/bin/sh
# Fails, naming each file and line, when a C++ file of the tree does not match .clang-format.
#   scripts/check-format.sh [clang-format]
set -eu
cd "$(dirname "$0")/.."
format=${1:-clang-format}
files=$(find src tests tools bench \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) | sort)
count=$(echo "$files" | wc -l)
# shellcheck disable=SC2086
if "$format" --dry-run --Werror $files; then
  echo "$count C++ files match .clang-format"
else
  echo "C++ files above do not match .clang-format; run: $format -i FILE" >&2
  exit 1
fi

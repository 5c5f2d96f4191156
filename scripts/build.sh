#!/bin/sh
# Configures and builds one preset: scripts/build.sh native|sanitize|win64
set -eu
cd "$(dirname "$0")/.."
[ -f "build/$1/build.ninja" ] || cmake --preset "$1" >/dev/null
cmake --build --preset "$1"

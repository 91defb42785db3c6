#!/usr/bin/env bash
# Sets up, builds and runs every test: the debug build, then the ASan/UBSan build.
# HOMEDAY_PRESETS="dev" limits it to one preset.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
for preset in ${HOMEDAY_PRESETS:-dev asan}; do
    echo "== $preset: configure and build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    echo "== $preset: test"
    ctest --preset "$preset" -j "$jobs"
done

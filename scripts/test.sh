#!/usr/bin/env bash
# Sets up, builds and runs every test: the debug build, then the ASan/UBSan build.
# HOMEDAY_PRESETS="dev" limits it to one preset.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
# HOMEDAY_LINE_TABLES=1 (CI sets it) builds with line tables only instead of full debug
# information: about a fifth faster, and failures still name file and line.
configure=()
if [[ -n "${HOMEDAY_LINE_TABLES:-}" ]]; then configure+=(-DCMAKE_CXX_FLAGS_DEBUG=-g1); fi
for preset in ${HOMEDAY_PRESETS:-dev asan}; do
    echo "== $preset: configure and build"
    cmake --preset "$preset" "${configure[@]}" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    echo "== $preset: test"
    ctest --preset "$preset" -j "$jobs"
done

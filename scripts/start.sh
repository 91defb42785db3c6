#!/usr/bin/env bash
# Sets up, builds and starts the game: the window at the level selection. Without a
# display, homeday says so and shows how to play without a window (--headless).
# Arguments are passed to homeday, e.g. `bash scripts/start.sh --scene 1`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target homeday
exec build/release/app/homeday "$@"

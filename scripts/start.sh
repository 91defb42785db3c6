#!/usr/bin/env bash
# Sets up, builds and starts the game. Until the window player lands it plays the demo
# scene headless and prints the log; arguments are passed to homeday.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target homeday
if [ $# -eq 0 ]; then
    set -- --headless --scene demo --script assets/scripts/demo.txt
fi
exec build/release/app/homeday "$@"

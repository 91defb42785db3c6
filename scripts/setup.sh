#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Homeday needs.
# Safe to run again: it does nothing when all of them are present.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    clang clang-format clang-tidy libclang-rt-14-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    nlohmann-json3-dev libglm-dev libcli11-dev libsqlite3-dev sqlite3 libbullet-dev
    libbox2d-dev librecast-dev
    libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libgles-dev libpng-dev fonts-dejavu-core
    xvfb xauth x11-utils libgl1-mesa-dri
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"

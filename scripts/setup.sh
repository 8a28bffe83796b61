#!/usr/bin/env bash
# Installs everything the project builds, tests and runs with on a Debian 12 machine.
# Idempotent: the package index is refreshed only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache clang lld libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev pkg-config
  libsdl2-dev libfreetype-dev libpng-dev zlib1g-dev libjpeg62-turbo-dev
  libopenjp2-7-dev libogg-dev libvorbis-dev libcurl4-openssl-dev
  libcairo2-dev fonts-dejavu-core
  python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
  echo "Installing: ${missing[*]}"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi

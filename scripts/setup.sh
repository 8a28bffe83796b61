#!/usr/bin/env bash
# Installs everything the project builds, tests and runs with on a Debian 12 machine.
# Idempotent: the package index is refreshed only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache clang lld libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev pkg-config
  libsdl2-dev libfreetype-dev libpng-dev zlib1g-dev libjpeg62-turbo-dev
  libopenjp2-7-dev libogg-dev libvorbis-dev libcurl4-openssl-dev
  libwmf-dev libemf2svg-dev librsvg2-dev libcairo2-dev
  fonts-dejavu-core fonts-urw-base35
  fluidsynth fluid-soundfont-gm
  python3
)

# The quick check: an installed package keeps its file list in dpkg's database (under its plain name or,
# for a library of one architecture, its name with the architecture), so nothing needs to run when every
# list is there. Otherwise dpkg itself is asked which ones are missing.
all_listed=true
for p in "${packages[@]}"; do
  lists=(/var/lib/dpkg/info/"$p".list /var/lib/dpkg/info/"$p":*.list)
  found=false
  for l in "${lists[@]}"; do [ -e "$l" ] && found=true && break; done
  if ! $found; then all_listed=false; break; fi
done
if $all_listed; then exit 0; fi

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

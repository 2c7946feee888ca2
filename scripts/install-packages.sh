#!/usr/bin/env bash
# Installs the Debian packages the build needs, by name, when any is missing; with
# ZBK_COMPILER=clang also clang (which builds against g++'s C++ library).
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev zlib1g-dev libgtest-dev
          libbenchmark-dev console-setup-linux liballegro4-dev libavcodec-dev libavformat-dev
          libavutil-dev netpbm python3-pil ffmpeg)
[ "${ZBK_COMPILER:-}" = clang ] && packages+=(clang)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "Installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

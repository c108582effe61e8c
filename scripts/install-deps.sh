#!/usr/bin/env bash
# Installs the Debian packages that building and testing Lintavo needs, when
# they are missing. Safe to run again; needs root (or sudo) only to install.
set -euo pipefail

packages=(cmake ninja-build g++ pkgconf qt6-base-dev libcli11-dev libgtest-dev libsimdjson-dev python3
  parallel python3-distributed libxml2-dev libcmark-dev libzip-dev libpugixml-dev libmagic-dev
  poppler-utils qpdf libicu-dev python3-icu libstemmer-dev dosfstools "$@")

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

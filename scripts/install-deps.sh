#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need:
#   libgl-dev          Qt6Gui's CMake package looks for OpenGL
#   qt6-l10n-tools     lupdate and lrelease: the dialog's translations
#   cups, cups-client  the tests' private cupsd; lpadmin, lp and lpstat
#   poppler-utils      pdfinfo, pdftotext and pdftoppm read printed PDFs back
#   xvfb, xauth        a virtual display for the programs' windows
#   abigail-tools      abidw and abidiff: the ABI check against abi/ (scripts/abi-check.sh)
# Idempotent and non-interactive; safe to run when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-l10n-tools libgl-dev
  libgtest-dev libbenchmark-dev
  libcups2-dev cups cups-client printer-driver-cups-pdf
  fonts-liberation2 fontconfig
  poppler-utils
  xvfb xauth libx11-dev libxtst-dev
  abigail-tools
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
# policy-rc.d keeps the package scripts from starting the system cupsd: the tests
# run a private one of their own.
if [ ! -e /usr/sbin/policy-rc.d ] && [ "$(id -u)" -eq 0 ]; then
  printf '#!/bin/sh\nexit 101\n' > /usr/sbin/policy-rc.d
  chmod +x /usr/sbin/policy-rc.d
  trap 'rm -f /usr/sbin/policy-rc.d' EXIT
fi
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs what is needed, builds and starts the main program (extra args go to it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build >/dev/null
if [ -x build/demo/TKsDemoPrj ]; then exec build/demo/TKsDemoPrj "$@"; fi
exec build/ks_example "$@"

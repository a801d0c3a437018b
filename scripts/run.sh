#!/usr/bin/env bash
# Installs what is needed, builds and starts the demonstration (extra args go to it).
# The program opens a window: it needs a display (X11 or Wayland).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! bash scripts/build.sh build >"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: the build failed (output above)" >&2
  exit 1
fi
program=build/ks_example
if [ -x build/demo/TKsDemoPrj ]; then program=build/demo/TKsDemoPrj; fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<MSG
run.sh: no display. $program opens a window, so it needs an X11 or Wayland session
(DISPLAY or WAYLAND_DISPLAY). Without one, try it under a virtual display:
    xvfb-run -a bash scripts/run.sh
or run the tests, which need no display:
    bash scripts/test.sh
MSG
  exit 2
fi
exec "$program" "$@"

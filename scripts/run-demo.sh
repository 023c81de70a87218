#!/usr/bin/env bash
# Opens the reader on the built-in demo issue (build/demo): full-screen by
# default; make run ARGS=--window for a window. Alt+Enter switches. Cancel
# in the setup dialog (the reader's exit code 1) is a normal end here, so
# that make does not report it as a failed step; every other code is the
# reader's own.
set -euo pipefail
build=${1:-build}
shift || true
if [[ ! -x $build/tavrik || ! -f $build/demo/tavrik.rs ]]; then
  echo "error: $build/tavrik or the demo issue is missing; run 'make build' first" >&2
  exit 1
fi
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "There is no display to open the reader on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "On a machine without one, run it under a virtual X server, for example:" >&2
  echo "  xvfb-run -s '-screen 0 640x480x24' $build/tavrik $build/demo" >&2
  exit 1
fi
status=0
"$build/tavrik" "$@" "$build/demo" || status=$?
((status == 1)) && exit 0
exit "$status"

#!/usr/bin/env bash
# Opens the reader on the built-in demo issue.
set -euo pipefail
build=${1:-build}
if [[ ! -x $build/tavrik ]]; then
  echo "The reader program itself is not built yet: this checkout has its subsystems"
  echo "(archive, pictures, text, documents, sound, the authors' tools) but not the viewer."
  echo "Run 'make test' to build and test what exists."
  exit 0
fi
exec "$build/tavrik"

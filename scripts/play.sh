#!/bin/sh
# Sets everything up, builds the game when a source changed and starts it.  The build's output
# is shown only when the build fails; an up-to-date tree starts the game at once.
set -e
cd "$(dirname "$0")/.."
./scripts/deps.sh
# Anything newer than the program (build trees and git's files aside) calls for a build.
changed=""
if [ -x build/tesselar ] && [ -f build/tesselarui.bin ]; then
  changed=$(find . \( -path ./.git -o -path ./build -o -path './build-*' \) -prune -o \
                 -type f -newer build/tesselar -print | head -n 1)
else
  changed=yes
fi
if [ -n "$changed" ]; then
  log=$(mktemp "${TMPDIR:-/tmp}/tesselar-build.XXXXXX")
  # The same tree as the test command's, with only the game and its archive built.
  if ! ./scripts/build.sh normal tesselar tesselar_content >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "play.sh: the build failed (its output is above)" >&2
    exit 1
  fi
  rm -f "$log"
  # A build that had nothing to do leaves the program's time alone: mark the tree as seen.
  touch build/tesselar
fi
exec ./build/tesselar "$@"

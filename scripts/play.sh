#!/bin/sh
# Sets everything up, builds the game and starts it.
set -e
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh normal
exec ./build/tesselar "$@"

#!/bin/sh
# Configures and builds one build tree.  Usage: scripts/build.sh [normal|asan|tsan|fuzz] [TARGET...]
# (the targets named, or what the build mode needs)
set -e
cd "$(dirname "$0")/.."
mode=${1:-normal}
jobs=$(nproc 2>/dev/null || echo 2)
case "$mode" in
  # Every build but the ThreadSanitizer one compiles the libraries and tools in batches of
  # sources (TESSELAR_UNITY); that one compiles the libraries it tests a source at a time, which
  # keeps each source compiling on its own.
  normal) dir=build;      opts="-DTESSELAR_UNITY=ON -DTESSELAR_LINE_TABLES=ON" ;;
  # The sanitizer builds keep line tables only (-g1: every report still names file and line)
  # and leave out the benchmarks, which they never run; both save a third of their compiling.
  # The AddressSanitizer build is made with clang, in little more than half the processor time
  # GCC takes for it (the ThreadSanitizer build stays with GCC).
  asan)   dir=build-asan; opts="-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTESSELAR_UNITY=ON -DTESSELAR_SANITIZE=ON -DTESSELAR_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1" ;;
  tsan)   dir=build-tsan; opts="-DTESSELAR_UNITY=OFF -DTESSELAR_TSAN=ON -DTESSELAR_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1" ;;
  fuzz)   dir=build-fuzz; opts="-DTESSELAR_UNITY=ON -DTESSELAR_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo" ;;
  *) echo "unknown build mode: $mode" >&2; exit 2 ;;
esac
# A tree made before with another compiler than the mode's (an AddressSanitizer tree made with
# GCC, say) is configured afresh: told of a new compiler, CMake drops the tree's cache and with
# it the options given here, the sanitizers among them.
cxx=$(printf '%s\n' $opts | sed -n 's/^-DCMAKE_CXX_COMPILER=//p')
if [ -n "$cxx" ] && [ -f "$dir/CMakeCache.txt" ] &&
   ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=\(.*/\)\?$cxx\$" "$dir/CMakeCache.txt"; then
  rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
fi
# A new build tree is made for Ninja, which schedules the whole build as one graph; a tree made
# before keeps its generator (CMake cannot change it).  A normal tree made before keeps its
# settings too (say, -DTESSELAR_UNITY=OFF while working on one file).
gen=""
if [ ! -f "$dir/CMakeCache.txt" ]; then gen="-G Ninja"; elif [ "$mode" = normal ]; then opts=""; fi
cmake -S . -B "$dir" $gen $opts >/dev/null
if [ $# -gt 0 ]; then shift; fi
if [ $# -gt 0 ]; then cmake --build "$dir" -j "$jobs" --target "$@"; exit; fi
# The ThreadSanitizer and fuzz builds compile only what they run.
case "$mode" in
  tsan) cmake --build "$dir" -j "$jobs" --target threads_tests ;;
  fuzz) cmake --build "$dir" -j "$jobs" --target fuzzers ;;
  *)    cmake --build "$dir" -j "$jobs" ;;
esac

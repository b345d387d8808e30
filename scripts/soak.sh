#!/bin/sh
# Soak run (not part of the test suite): the robot player plays every mode over and over for
# SOAK_MINUTES minutes (default 10) in the AddressSanitizer build with leak checking, and prints
# the resident memory after each level.  Fails on any sanitizer finding, and when the resident
# memory of the last quarter of the levels exceeds that of the second quarter (the first quarter
# is the warm-up: caches and the sanitizer's small quarantine filling) by more than
# SOAK_GROWTH_PERCENT (default 10).
#   scripts/soak.sh            writes build-asan/soak.log
set -e
cd "$(dirname "$0")/.."
minutes=${SOAK_MINUTES:-10}
growth=${SOAK_GROWTH_PERCENT:-10}
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-asan -DTESSELAR_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 >/dev/null
cmake --build build-asan -j "$jobs" --target tesselar-robot
log=build-asan/soak.log
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:quarantine_size_mb=16 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  ./build-asan/tools/robot/tesselar-robot --modes 1023 --soak $((minutes * 60)) >"$log" 2>&1 || {
    status=$?
    # Status 1 only says that a level was lost; anything else (a sanitizer report) fails.
    if [ "$status" -ne 1 ] || grep -q "Sanitizer" "$log"; then
      tail -n 60 "$log"; echo "soak: the robot run failed (status $status)" >&2; exit 1
    fi
  }
grep '^rss ' "$log" | awk -v growth="$growth" '
  { kb[NR] = $2 }
  END {
    n = NR
    if (n < 8) { print "soak: too few levels played (" n ")"; exit 1 }
    q = int(n / 4)
    for (i = q + 1; i <= 2 * q; i++) if (kb[i] > first) first = kb[i]
    for (i = n - q + 1; i <= n; i++) if (kb[i] > last) last = kb[i]
    printf "soak: %d levels; resident memory, highest of the second quarter %d KB, of the last quarter %d KB\n", n, first, last
    if (last > first * (100 + growth) / 100) { print "soak: memory grows from level to level"; exit 1 }
  }'

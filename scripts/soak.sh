#!/bin/sh
# Soak run (not part of the test suite): the robot player plays every mode over and over, each
# for a quarter of SOAK_MINUTES minutes (default 10), in the AddressSanitizer build with leak
# checking, and prints the resident memory and the heap in use after each level.  Fails on any sanitizer finding
# (leaks included), and when the heap in use grows by more than SOAK_GROWTH_PERCENT (default 10)
# plus 1 MB, from the first level of a game to any later one, or from one game of a mode to the next.
#   scripts/soak.sh            writes build-asan/soak.log
set -e
cd "$(dirname "$0")/.."
minutes=${SOAK_MINUTES:-10}
growth=${SOAK_GROWTH_PERCENT:-10}
# The robot of the AddressSanitizer build, configured as the suite's (clang).
./scripts/build.sh asan tesselar-robot
log=build-asan/soak.log
: >"$log"
# Each mode gets a quarter of the time, so that every mode is played however fast the machine.
for mode in 1 0 2 3; do
  part=build-asan/soak-mode$mode.log
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:quarantine_size_mb=16 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    ./build-asan/tools/robot/tesselar-robot --modes $mode --soak $((minutes * 15)) >"$part" 2>&1 || {
      status=$?
      # Status 1 only says that a level was lost; anything else (a sanitizer report) fails.
      if [ "$status" -ne 1 ] || grep -q "Sanitizer" "$part"; then
        tail -n 60 "$part"; echo "soak: the robot run of mode $mode failed (status $status)" >&2; exit 1
      fi
    }
  cat "$part" >>"$log"
done
# Lines: "rss KB heap KB mode M level N".  A game session plays one mode from its first level;
# the heap in use after its first level is that session's base.  Resident memory is printed
# but not judged: it keeps what the allocator holds after a free and, here, the sanitizer's
# quarantine.
grep '^rss ' "$log" | awk -v growth="$growth" '
  function close_session() {
    if (levels == 0) return
    printf "soak: mode %d, %d levels: heap %d KB after the first, at most %d KB; resident %d..%d KB\n", mode, levels, base, top, rmin, rmax
    if (top > base * (100 + growth) / 100 + 1024) { print "soak: the heap grows from level to level"; bad = 1 }
    if (mode in firstBase) {
      if (base > firstBase[mode] * (100 + growth) / 100 + 1024) { print "soak: the heap grows from game to game"; bad = 1 }
    } else firstBase[mode] = base
    levels = 0
  }
  {
    m = $8; l = $10
    if (levels > 0 && (m != mode || l <= last)) close_session()
    if (levels == 0) { mode = m; base = $5; top = $5; rmin = $2; rmax = $2 }
    if ($5 > top) top = $5
    if ($2 < rmin) rmin = $2
    if ($2 > rmax) rmax = $2
    levels++; last = l; total++
  }
  END {
    close_session()
    if (total < 8) { print "soak: too few levels played (" total ")"; exit 1 }
    exit bad
  }'

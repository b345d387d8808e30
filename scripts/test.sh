#!/bin/sh
# Sets everything up and runs the test suite.
#   scripts/test.sh            the whole suite in build/
#   scripts/test.sh asan       the whole suite under AddressSanitizer + UndefinedBehaviorSanitizer
#   scripts/test.sh tsan       the threaded tests under ThreadSanitizer
#   scripts/test.sh fuzz       every libFuzzer target for FUZZ_SECONDS seconds (default 30),
#                              seeded with the items of the archive in build/ when it is there
#   scripts/test.sh robot      the robot player's full run (every level, three seeds; label robot)
set -e
cd "$(dirname "$0")/.."
mode=${1:-normal}
./scripts/deps.sh
if [ "$mode" = robot ]; then ./scripts/build.sh normal; else ./scripts/build.sh "$mode"; fi
jobs=$(nproc 2>/dev/null || echo 2)
# The smoke tests spend most of their time waiting for the game's screens, and leave a core
# idle doing so: the suites run twice as many tests as there are cores.  The robot's runs are
# pure computation and get a core each.
tests=$((jobs * 2))
case "$mode" in
  normal)
    ctest --test-dir build --output-on-failure -j "$tests" -LE robot ;;
  robot)
    ctest --test-dir build --output-on-failure -j "$jobs" -L robot ;;
  asan)
    ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      ctest --test-dir build-asan --output-on-failure -j "$tests" -LE nosan ;;
  tsan)
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
      ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L threads ;;
  fuzz)
    secs=${FUZZ_SECONDS:-30}
    # Any finding stops the run, undefined behaviour and leaks included.
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
    # The game's own archive items are seeds, and its pictures the sprites' images (the
    # normal build writes the archive).
    archive=build/tesselarui.bin
    if [ -f "$archive" ]; then
      export TESSELAR_FUZZ_ARCHIVE=$PWD/$archive
      rm -rf build-fuzz/seeds
      python3 tests/fuzz/archive_seeds.py "$archive" build-fuzz/seeds
    fi
    # The targets run side by side, one a core, each for the whole time; the logs are read
    # once all have ended, so that a finding is reported with its target's name.
    running=0
    names=""
    for f in build-fuzz/tests/fuzz/*/fuzz_*; do
      [ -x "$f" ] || continue
      name=$(basename "$f")
      src=tests/fuzz/$(basename "$(dirname "$f")")
      corpus=build-fuzz/corpus/$name
      mkdir -p "$corpus"
      seeds=""
      [ -d "$src/seeds" ] && seeds="$src/seeds"
      [ -d "build-fuzz/seeds/$name" ] && seeds="$seeds build-fuzz/seeds/$name"
      echo "== $name for ${secs}s"
      log=build-fuzz/$name.log
      rm -f "$log.failed"
      ( "$f" -max_total_time="$secs" -rss_limit_mb=2048 -timeout=10 "$corpus" $seeds >"$log" 2>&1 ||
          touch "$log.failed" ) &
      names="$names $name"
      running=$((running + 1))
      if [ "$running" -ge "$jobs" ]; then wait; running=0; fi
    done
    wait
    failed=0
    for name in $names; do
      log=build-fuzz/$name.log
      if [ -e "$log.failed" ]; then
        tail -n 60 "$log"; echo "fuzzer $name failed" >&2; failed=1
      else
        echo "$name: $(tail -n 1 "$log")"
      fi
    done
    [ "$failed" -eq 0 ] || exit 1 ;;
  *) echo "unknown mode: $mode" >&2; exit 2 ;;
esac

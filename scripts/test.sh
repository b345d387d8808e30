#!/bin/sh
# Sets everything up and runs the test suite.
#   scripts/test.sh            the whole suite in build/
#   scripts/test.sh asan       the whole suite under AddressSanitizer + UndefinedBehaviorSanitizer
#   scripts/test.sh tsan       the threaded tests under ThreadSanitizer
#   scripts/test.sh fuzz       every libFuzzer target for FUZZ_SECONDS seconds (default 30),
#                              (FUZZ_BY=cpu: seconds of processor time, not wall-clock time),
#                              seeded with the items of the archive in build/ when it is there
#   scripts/test.sh robot      the robot player's full run (every level, three seeds; label robot)
set -e
cd "$(dirname "$0")/.."
mode=${1:-normal}
./scripts/deps.sh
# Runs that share the fuzz targets (FUZZ_CLAIMS) find them built: two builds of one tree at a
# time would overwrite each other's files.
if [ "$mode" = robot ]; then ./scripts/build.sh normal
elif [ "$mode" != fuzz ] || [ -z "${FUZZ_CLAIMS:-}" ]; then ./scripts/build.sh "$mode"; fi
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
    # normal build writes the archive).  Several runs of this command sharing the targets
    # (FUZZ_CLAIMS) make the seeds once: the first claims the work, the others wait for it.
    archive=build/tesselarui.bin
    if [ -f "$archive" ]; then
      export TESSELAR_FUZZ_ARCHIVE=$PWD/$archive
      if [ -z "${FUZZ_CLAIMS:-}" ] || mkdir "$FUZZ_CLAIMS/.seeds" 2>/dev/null; then
        rm -rf build-fuzz/seeds
        python3 tests/fuzz/archive_seeds.py "$archive" build-fuzz/seeds
        [ -z "${FUZZ_CLAIMS:-}" ] || touch "$FUZZ_CLAIMS/.seeded"
      else
        while [ ! -e "$FUZZ_CLAIMS/.seeded" ]; do sleep 1; done
      fi
    fi
    # How long each target runs: FUZZ_SECONDS of wall-clock time, or with FUZZ_BY=cpu
    # FUZZ_SECONDS of processor time, which a busy machine makes take longer but not smaller.
    # Then it is asked to stop (libFuzzer ends gracefully on SIGUSR1, with status 0 unless it
    # has found something).
    fuzz_run() {
      if [ "${FUZZ_BY:-time}" != cpu ]; then "$@" -max_total_time="$secs"; return; fi
      "$@" &
      pid=$!
      limit=$((secs * $(getconf CLK_TCK)))
      while kill -0 "$pid" 2>/dev/null; do
        used=$(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null || true)
        if [ "${used:-0}" -ge "$limit" ]; then kill -USR1 "$pid" 2>/dev/null || true; break; fi
        sleep 1
      done
      wait "$pid"
    }
    # The targets run side by side, FUZZ_JOBS at a time (default: one a core); the logs are
    # read once all have ended, so that a finding is reported with its target's name.  With
    # FUZZ_CLAIMS=DIR, several runs of this command share the targets: each runs those it
    # claims first (by making DIR/NAME).
    fuzz_jobs=${FUZZ_JOBS:-$jobs}
    running=0
    names=""
    for f in build-fuzz/tests/fuzz/*/fuzz_*; do
      [ -x "$f" ] || continue
      name=$(basename "$f")
      [ -z "${FUZZ_CLAIMS:-}" ] || mkdir "$FUZZ_CLAIMS/$name" 2>/dev/null || continue
      src=tests/fuzz/$(basename "$(dirname "$f")")
      corpus=build-fuzz/corpus/$name
      mkdir -p "$corpus"
      seeds=""
      [ -d "$src/seeds" ] && seeds="$src/seeds"
      [ -d "build-fuzz/seeds/$name" ] && seeds="$seeds build-fuzz/seeds/$name"
      echo "== $name for ${secs}s ($([ "${FUZZ_BY:-time}" = cpu ] && echo processor || echo wall-clock) time)"
      log=build-fuzz/$name.log
      rm -f "$log.failed"
      ( fuzz_run "$f" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -artifact_prefix="build-fuzz/$name-" \
          "$corpus" $seeds >"$log" 2>&1 ||
          touch "$log.failed" ) &
      names="$names $name"
      running=$((running + 1))
      if [ "$running" -ge "$fuzz_jobs" ]; then wait; running=0; fi
    done
    wait
    failed=0
    for name in $names; do
      log=build-fuzz/$name.log
      if [ -e "$log.failed" ]; then
        tail -n 60 "$log"; echo "fuzzer $name failed" >&2; failed=1
      else
        echo "$name: $(awk '/^stat::number_of_executed_units:/ { n = $2 } /^stat::new_units_added:/ { a = $2 }
          END { printf "%d inputs, %d new to the corpus", n, a }' "$log")"
      fi
    done
    [ "$failed" -eq 0 ] || exit 1 ;;
  *) echo "unknown mode: $mode" >&2; exit 2 ;;
esac

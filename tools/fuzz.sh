#!/usr/bin/env bash
# Builds the portable code with clang, ASan and UBSan, runs its tests (and
# the string's and the memory functions' with GCC's sanitizers too), and
# runs every libFuzzer target for SECONDS (default 60) from the seed corpora
# in fuzz/corpus. New inputs go to build/fuzz-corpus, not to the seeds.
#   tools/fuzz.sh [SECONDS]
source "$(dirname "$0")/common.sh"
SECONDS_EACH="${1:-60}"
install_packages
SANITIZE_BUILD="$BUILD/sanitize"
echo "== building (clang, ASan, UBSan, libFuzzer)"
CC=clang-14 CXX=clang++-14 cmake -S "$ROOT" -B "$SANITIZE_BUILD" -DWHARF_SANITIZE=ON >/dev/null
build "$SANITIZE_BUILD"
echo "== portable tests under the sanitizers"
(cd "$SANITIZE_BUILD" && ctest --output-on-failure -j "$JOBS")
# The launcher's own string and memory functions stand in for the standard
# ones: their tests run under GCC's sanitizers too.
echo "== the string's and the memory functions' tests under GCC's ASan and UBSan"
GCC_SANITIZE_BUILD="$BUILD/sanitize-gcc"
CC=gcc CXX=g++ cmake -S "$ROOT" -B "$GCC_SANITIZE_BUILD" -DWHARF_SANITIZE=ON >/dev/null
build "$GCC_SANITIZE_BUILD" portable_tests memory_functions_tests
(cd "$GCC_SANITIZE_BUILD" && ctest --output-on-failure -j "$JOBS" -R '^(WString|MemoryFunctions)')
echo "== fuzzing each target for $SECONDS_EACH s"
fuzz_one() {
  local target="$1" seconds="$2" build="$3" root="$4"
  local corpus="$build/../fuzz-corpus/$target"
  mkdir -p "$corpus"
  if "$build/test/native/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$build/../fuzz-crash-$target-" "$corpus" "$root/fuzz/corpus/$target" \
      >"$build/../fuzz-$target.log" 2>&1; then
    echo "$target: $(grep -o 'stat::number_of_executed_units: [0-9]*' "$build/../fuzz-$target.log" \
      | cut -d' ' -f2) runs, $(grep DONE "$build/../fuzz-$target.log" | grep -o 'cov: [0-9]*'), no finding"
  else
    echo "$target: FINDING (see $build/../fuzz-$target.log)"
    tail -30 "$build/../fuzz-$target.log"
    return 1
  fi
}
export -f fuzz_one
ls "$ROOT/fuzz/corpus" | xargs -P "$JOBS" -I{} bash -c \
  "fuzz_one {} $SECONDS_EACH '$SANITIZE_BUILD' '$ROOT'"

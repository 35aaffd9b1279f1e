#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for SECONDS seconds,
# starting from its seeds in tests/fuzz/corpus/NAME/. Inputs that find something new go to
# build-fuzz/fuzz-corpus/NAME/ (the seeds in the tree stay as they are); a crash, a sanitizer
# report, a leak or a hang is saved in build-fuzz/fuzz-artifacts/ and fails the run.
#   tests/fuzz/run.sh SECONDS [NAME...]     (NAME: run only fuzz_NAME)
# Status 77 when clang or libFuzzer is not installed.
set -euo pipefail
seconds="${1:?usage: tests/fuzz/run.sh SECONDS [NAME...]}"
shift
src="$(cd "$(dirname "$0")/../.." && pwd)"
build="${MIRTAVON_FUZZ_BUILD_DIR:-$src/build-fuzz}"

if ! command -v clang++ >/dev/null || ! command -v clang >/dev/null; then
  echo "clang is not installed: no fuzzing" >&2
  exit 77
fi
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
    clang++ -fsanitize=fuzzer -x c++ - -o /dev/null 2>/dev/null; then
  echo "libFuzzer (libclang-rt-dev) is not installed: no fuzzing" >&2
  exit 77
fi

CC=clang CXX=clang++ cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMIRTAVON_FUZZ=ON -DMIRTAVON_TESTS=OFF -DMIRTAVON_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_all

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for source in "$src"/tests/fuzz/fuzz_*.cpp; do names+=("$(basename "$source" .cpp | sed 's/^fuzz_//')"); done
fi

failed=()
for name in "${names[@]}"; do
  target="$build/fuzz/fuzz_$name"
  corpus="$build/fuzz-corpus/$name"
  work="$build/fuzz-work/$name"  # the current folder of a target that writes files
  artifacts="$build/fuzz-artifacts"
  mkdir -p "$corpus" "$work" "$artifacts"
  seeds="$src/tests/fuzz/corpus/$name"
  [ -d "$seeds" ] || { echo "fuzz_$name: no seed corpus in tests/fuzz/corpus/$name" >&2; failed+=("$name"); continue; }
  log="$build/fuzz-$name.log"
  echo "fuzz_$name: ${seconds}s"
  if ! (cd "$work" && "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
         -artifact_prefix="$artifacts/$name-" "$corpus" "$seeds") >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    failed+=("$name")
  else
    grep -E '^Done|^#[0-9]+ *DONE' "$log" | tail -n 1 || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (inputs in $build/fuzz-artifacts/)" >&2
  exit 1
fi

#!/usr/bin/env bash
# scripts/fuzz.sh [SECONDS] [HARNESS...]
# Builds the libFuzzer harnesses of the file readers (fuzz/) with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ (PLINK_FUZZ_BUILD_DIR), and runs each named
# harness (all of them when none is named) for SECONDS (default 60) on a fresh copy of its
# seeds. Prints per harness the inputs run, the coverage (cov: code edges, ft: features)
# and the artefacts it left (inputs that crashed, leaked, hung or ran out of memory), and
# exits with 1 when any harness left one. The runs, their logs and their artefacts stay in
# build-fuzz/fuzz/runs/<harness>/; an artefact is replayed with
#   build-fuzz/fuzz/fuzz_<harness> <artefact file>
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${PLINK_FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${PLINK_JOBS:-$(nproc)}
all=(tga ppm jpeg model_file camera_param pattern effect x_mesh)

usage() {
  echo "usage: scripts/fuzz.sh [SECONDS] [HARNESS...]   harnesses: ${all[*]}" >&2
  exit 2
}

seconds=60
if [ $# -gt 0 ] && [[ $1 =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
[ "$seconds" -ge 1 ] || usage
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=("${all[@]}")
for h in "${harnesses[@]}"; do
  [[ " ${all[*]} " == *" $h "* ]] || { echo "fuzz.sh: no harness \"$h\"" >&2; usage; }
done

# clang and its libFuzzer run-time, from Debian as the project's other packages are.
fuzzer_runtime() {
  command -v clang++ >/dev/null && [ -f "$(clang++ --print-runtime-dir)/libclang_rt.fuzzer-$(uname -m).a" ]
}
if ! fuzzer_runtime; then
  echo "Installing: clang libclang-rt-dev"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends clang libclang-rt-dev
  fuzzer_runtime || { echo "fuzz.sh: clang++ has no libFuzzer run-time after installing it" >&2; exit 1; }
fi
"$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DPLINK_BUILD_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DPLINK_BUILD_TESTS=OFF -DPLINK_BUILD_BENCH=OFF >/dev/null
targets=(plink_fuzz_seeds)
for h in "${harnesses[@]}"; do targets+=("fuzz_$h"); done
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

# Every finding ends the input's run with a report; the fork mode below starts the next.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/fuzz/lsan.supp}

failed=0
printf '%-13s %10s %7s %8s %10s\n' harness runs cov ft artefacts
for h in "${harnesses[@]}"; do
  run="$build/fuzz/runs/$h"
  rm -rf "$run"
  mkdir -p "$run/corpus" "$run/artefacts"
  for seeds in "$root/fuzz/corpus/$h" "$build/fuzz/seeds/$h"; do
    [ -d "$seeds" ] && cp -r "$seeds/." "$run/corpus/"
  done
  dict=()
  [ -f "$root/fuzz/dict/$h.dict" ] && dict=(-dict="$root/fuzz/dict/$h.dict")
  # One worker in a forked process that is restarted after each finding, so a run goes on
  # for the whole time and collects every artefact; the readers' own messages are shut off.
  (cd "$run" && "$build/fuzz/fuzz_$h" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
      -max_total_time="$seconds" -timeout=10 -close_fd_mask=3 -artifact_prefix="$run/artefacts/" \
      "${dict[@]}" corpus >"$run/log" 2>&1) || true
  # Fork mode's status lines: "#RUNS: cov: C ft: F corp: ..."; the last one counts them all.
  status=$(grep -E '^#[0-9]+: cov: [0-9]+ ft: [0-9]+' "$run/log" | tail -n 1 || true)
  runs=$(sed -nE 's/^#([0-9]+):.*/\1/p' <<<"$status")
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$status")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$status")
  artefacts=$(find "$run/artefacts" -type f | wc -l)
  printf '%-13s %10s %7s %8s %10s\n' "$h" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$artefacts"
  if [ -z "$status" ]; then
    echo "  no status from the fuzzer; see $run/log" >&2
    failed=1
  fi
  if [ "$artefacts" -gt 0 ]; then
    find "$run/artefacts" -type f -printf '  %p\n'
    failed=1
  fi
done
exit $failed

#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs them.
#
#   tools/fuzz.sh [seconds] [target...]   fuzzes each target (all by default) for that many
#                                         seconds (60 by default), the targets side by side
#   tools/fuzz.sh --corpus [target...]    runs each target once over its committed seed corpus
#
# Fuzzing starts from fuzz/corpus/<target>/ but keeps what it finds in build-fuzz/corpus/<target>/,
# so the committed seeds only change by hand. A crashing input is kept as
# build-fuzz/crashes/<target>/crash-*; the script ends non-zero when any target failed.
set -euo pipefail
cd "$(dirname "$0")/.."

targets_all=(formula reporttemplate recordsource statementreader statementtable typedvalues xlsx ofx camt)
mode=fuzz
seconds=60
if [ "${1:-}" = "--corpus" ]; then
  mode=corpus
  shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${targets_all[@]}")

tools/install-deps.sh clang libclang-rt-14-dev
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DBUILD_FUZZERS=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzzers


failed=()
if [ "$mode" = corpus ]; then
  for t in "${targets[@]}"; do
    echo "== $t: corpus"
    build-fuzz/bin/"${t}"_fuzz -runs=0 fuzz/corpus/"$t"/* 2>build-fuzz/"$t".log ||
      { failed+=("$t"); tail -n 40 build-fuzz/"$t".log; }
  done
else
  pids=()
  for t in "${targets[@]}"; do
    mkdir -p build-fuzz/corpus/"$t" build-fuzz/crashes/"$t"
    echo "== $t: $seconds s"
    build-fuzz/bin/"${t}"_fuzz -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix=build-fuzz/crashes/"$t"/ build-fuzz/corpus/"$t" fuzz/corpus/"$t" \
      >build-fuzz/"$t".log 2>&1 &
    pids+=($!)
  done
  for i in "${!targets[@]}"; do
    t=${targets[$i]}
    if wait "${pids[$i]}"; then
      echo "== $t: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' build-fuzz/"$t".log |
                     grep -o '[0-9]*$') inputs, no fault"
    else
      failed+=("$t")
      echo "== $t: FAULT (build-fuzz/$t.log)"
      grep -m1 -A 30 'ERROR\|runtime error\|deadly signal' build-fuzz/"$t".log || tail -n 30 build-fuzz/"$t".log
    fi
  done
fi

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzz targets with faults: ${failed[*]}"
  exit 1
fi

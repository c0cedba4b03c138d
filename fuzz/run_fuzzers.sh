#!/usr/bin/env bash
# Runs every fuzz harness of a fuzz build for a while, a few at a time.
#
#   fuzz/run_fuzzers.sh BUILD_DIR SECONDS [JOBS] [HARNESS...]
#
# Each harness starts from its seeds (written afresh from the sample archive), the corpus it
# has grown in earlier runs (BUILD_DIR/fuzz/corpus/<harness>/) and the saved reproducers
# (fuzz/regressions/<harness>/). A crash, a sanitizer report, a timeout or a huge
# allocation stops that harness; its input is saved in BUILD_DIR/fuzz/crashes/<harness>/
# and the run ends with status 1 after every harness has run. Logs are in
# BUILD_DIR/fuzz/logs/.
set -euo pipefail

build=${1:?usage: run_fuzzers.sh BUILD_DIR SECONDS [JOBS] [HARNESS...]}
seconds=${2:?usage: run_fuzzers.sh BUILD_DIR SECONDS [JOBS] [HARNESS...]}
jobs=${3:-4}
shift $(( $# < 3 ? $# : 3 ))
source_dir=$(cd "$(dirname "$0")" && pwd)
out=$build/fuzz

if [ $# -gt 0 ]; then
    harnesses=("$@")
else
    mapfile -t harnesses < <(grep -v '^$' "$out/harnesses.txt")
fi

# Per input: a run over 10 s is a hang; more than 512 MB at once is a huge allocation.
options=(-timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_one() {  # run_one HARNESS
    local name=$1
    local program=$out/fuzz_$name
    local seeds=$out/seeds/$name corpus=$out/corpus/$name crashes=$out/crashes/$name
    local log=$out/logs/$name.log
    rm -rf "$seeds"
    mkdir -p "$corpus" "$crashes" "$out/logs"
    if ! "$program" --write-seeds "$seeds" >"$log" 2>&1; then
        echo "FAIL  $name: cannot write its seeds (see $log)"
        return 1
    fi
    local inputs=("$corpus" "$seeds")
    [ -d "$source_dir/regressions/$name" ] && inputs+=("$source_dir/regressions/$name")
    if "$program" "${options[@]}" -max_total_time="$seconds" -artifact_prefix="$crashes/" \
        "${inputs[@]}" >>"$log" 2>&1; then
        local runs
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
        echo "ok    $name: ${runs:-?} runs in ${seconds} s"
    else
        echo "FAIL  $name: see $log; the input is in $crashes/"
        grep -E 'ERROR|SUMMARY|runtime error|terminate called|what\(\)|ALARM|Test unit written' "$log" \
            | head -n 12 | sed 's/^/      /'
        return 1
    fi
}

echo "Fuzzing ${#harnesses[@]} harnesses for $seconds s each, $jobs at a time"
failed=0
running=0
for name in "${harnesses[@]}"; do
    if [ ! -x "$out/fuzz_$name" ]; then
        echo "FAIL  $name: no program $out/fuzz_$name"
        failed=$((failed + 1))
        continue
    fi
    run_one "$name" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n || failed=$((failed + 1))
        running=$((running - 1))
    fi
done
while [ "$running" -gt 0 ]; do
    wait -n || failed=$((failed + 1))
    running=$((running - 1))
done
if [ "$failed" -eq 0 ]; then
    echo "Fuzzing: every harness ran without a fault"
else
    echo "Fuzzing: $failed of ${#harnesses[@]} harnesses found a fault"
    exit 1
fi

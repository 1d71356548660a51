#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for a bounded time. Fails when any target finds
# a crash, a sanitizer report, a broken second opinion, a hang or a leak.
#   scripts/fuzz.sh                          every target, FUZZ_SECONDS (60) each
#   FUZZ_SECONDS=600 scripts/fuzz.sh bat_file   one target, longer
# Findings are kept in build-fuzz/findings/<target>/; replay one with
#   build-fuzz/fuzz/<target>_fuzz FILE
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/packages.sh

EnsurePackages cmake make clang libclang-rt-14-dev libsqlite3-dev

build_dir=${BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(bat_file placeholder profile_text record_file shell_file statement_scan
  value_cipher)

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKERBOLIN_FUZZ=ON -DKERBOLIN_SANITIZE=address,undefined -DKERBOLIN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target "${targets[@]/%/_fuzz}"

failed=()
for target in "${targets[@]}"; do
  # New inputs go to a scratch corpus; the committed seeds are only read.
  work="$build_dir/corpus/$target"
  findings="$build_dir/findings/$target"
  mkdir -p "$work" "$findings"
  echo "== fuzzing $target for ${seconds}s"
  if "$build_dir/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len=4096 -dict="fuzz/dict/$target.dict" \
      -artifact_prefix="$findings/" -print_final_stats=1 \
      "$work" "fuzz/corpus/$target" >"$build_dir/$target.log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^Done' "$build_dir/$target.log" || true
  else
    echo "!! $target found a fault; log: $build_dir/$target.log"
    grep -A1 -E 'FUZZ_CHECK|ERROR: |SUMMARY|runtime error|Test unit written' \
      "$build_dir/$target.log" | head -20 || true
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing found faults in: ${failed[*]}"
  exit 1
fi
echo "fuzzing found nothing in ${#targets[@]} targets"

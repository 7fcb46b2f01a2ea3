#!/usr/bin/env bash
# Builds the libFuzzer targets with the fuzz preset (clang) and runs each for a bounded time.
#   fuzz/run.sh            # 20 seconds per target
#   FUZZ_SECONDS=600 fuzz/run.sh
# Each target starts from its seed inputs in fuzz/corpus/<name>; inputs it finds go to a
# scratch folder, so the tree is not changed. A crash stops the script with a non-zero status and
# leaves the failing input (crash-*) in the build folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-20}
build=${FUZZ_BUILD_DIR:-$root/build/fuzz}
# clang 14 cannot build coroutines with the function sanitizer and coverage together.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer"
targets=(reply_handler cache_line localization devserver_request)

cd "$root"
# Optimised a little: unoptimised JSON parsing under coverage runs a hundred times slower.
cmake --preset fuzz -B "$build" -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for name in "${targets[@]}"; do
  mkdir -p "$work/$name"
  cp -r "$root/fuzz/corpus/$name/." "$work/$name/"
  # Room for the devserver's deep-nesting seeds (200 KB) and for inputs grown from them.
  max_len=()
  if [ "$name" = devserver_request ]; then max_len=(-max_len=262144); fi
  echo "== fuzz_$name for ${seconds}s"
  (cd "$build" && "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 \
      -rss_limit_mb=4096 "${max_len[@]}" "$work/$name" 2>"$work/$name.log") || {
    tail -n 40 "$work/$name.log"
    echo "fuzz_$name failed"
    exit 1
  }
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$' || echo '?')
  echo "fuzz_$name: $runs inputs, no failure"
done

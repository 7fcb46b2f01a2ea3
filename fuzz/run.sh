#!/usr/bin/env bash
# Builds the libFuzzer targets with the fuzz preset (clang) and runs each for a bounded time.
#   fuzz/run.sh            # 10 seconds per target (nineteen targets: about three minutes of CI)
#   FUZZ_SECONDS=300 fuzz/run.sh
#   FUZZ_SECONDS=300 fuzz/run.sh scene_file materials    # only these
# Each target starts from its seed inputs in fuzz/corpus/<name>; inputs it finds go to a
# scratch folder, so the tree is not changed. A crash stops the script with a non-zero status and
# leaves the failing input (crash-*) in the build folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-10}
build=${FUZZ_BUILD_DIR:-$root/build/fuzz}
# clang 14 cannot build coroutines with the function sanitizer and coverage together.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer"
# Each target with the longest input it tries: past its seeds, so the deep-nesting and
# huge-number ones are read whole.
declare -A max_len=(
  [reply_handler]=8192 [cache_line]=4096 [localization]=8192 [progress_file]=8192 [settings_file]=4096
  [scene_file]=16384 [prefab_file]=16384 [build_list]=4096 [sprites]=4096 [sound_recipe]=4096
  [animator_controller]=8192 [materials]=4096 [deployment_settings]=4096 [geocoding_reply]=8192
  [downloaded_picture]=16384 [web_view_lines]=16384 [report_file]=8192
  [replay_file]=16384
  # Room for the devserver's deep-nesting seeds (200 KB) and for inputs grown from them.
  [devserver_request]=262144
)
targets=(reply_handler cache_line localization progress_file settings_file scene_file prefab_file build_list sprites
  sound_recipe animator_controller materials deployment_settings geocoding_reply downloaded_picture devserver_request
  web_view_lines report_file replay_file)
if [ $# -gt 0 ]; then targets=("$@"); fi

cd "$root"
# Optimised a little: unoptimised JSON parsing under coverage runs a hundred times slower.
# Line tables are all a crash's stack needs. GB_CMAKE_ARGS as for tools/build.sh.
# shellcheck disable=SC2086
cmake --preset fuzz -B "$build" -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_C_FLAGS_DEBUG="-gline-tables-only -O1" -DCMAKE_CXX_FLAGS_DEBUG="-gline-tables-only -O1" \
  ${GB_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"${GB_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for name in "${targets[@]}"; do
  mkdir -p "$work/$name"
  cp -r "$root/fuzz/corpus/$name/." "$work/$name/"
  echo "== fuzz_$name for ${seconds}s"
  (cd "$build" && "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 \
      -max_len="${max_len[$name]}" -rss_limit_mb=4096 "$work/$name" 2>"$work/$name.log") || {
    tail -n 40 "$work/$name.log"
    echo "fuzz_$name failed"
    exit 1
  }
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$' || echo '?')
  echo "fuzz_$name: $runs inputs, no failure"
done

#!/usr/bin/env bash
# Times the drawing benchmark beside a reference program doing the same work,
# alternately, in one run on one machine, and prints each time and the ratio.
# Shared machines are noisy: compare the ratios of one run, never times
# across runs.
#
#   tools/compare_bench.sh BUILD_DIR REFERENCE_DIR [ROUNDS]
#
# BUILD_DIR holds bin/bench_batcher (an optimised build, e.g. one configured
# with -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHMUP_TESTS=OFF); REFERENCE_DIR
# holds the reference programs `love-sprites` and `love-bullets`, run with
# Debian's `love`.
set -euo pipefail
build=${1:?build directory}
refs=${2:?reference directory}
rounds=${3:-3}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

ours_ms() {  # the mean time per frame of one batcher method, in ms
    "$build/bin/bench_batcher" --benchmark_filter="method:$1\$" --benchmark_min_time=1 2>/dev/null |
        awk '/^BM_SpriteQuads/ { print $2 }'
}
ref_ms() {
    (cd "$refs/love-sprites" && QUADS=100000 FRAMES=60 love . 2>/dev/null) |
        sed -n 's/.*ms_per_frame=\([0-9.]*\).*/\1/p'
}

for ((r = 1; r <= rounds; ++r)); do
    ref=$(ref_ms)
    line="round $r: reference ${ref} ms"
    for m in 0 1 2; do
        ours=$(ours_ms "$m")
        line+=$(awk -v o="$ours" -v p="$ref" -v m="$m" 'BEGIN { printf "; method %d %.1f ms (%.2fx)", m, o, o / p }')
    done
    echo "$line"
done

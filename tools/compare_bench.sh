#!/usr/bin/env bash
# Speed against a reference, in one run on one machine: times the drawing
# benchmark beside a reference program doing the same work, alternately, and
# prints each time and the ratio; then the frame step's cost per instance at
# 50,000 instances against 10,000. Shared machines are noisy: compare the
# ratios of one run, never times across runs.
#
#   tools/compare_bench.sh BUILD_DIR REFERENCE_DIR [ROUNDS]
#
# BUILD_DIR is an optimised build with the benchmarks (e.g. configured with
# -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHMUP_TESTS=OFF); REFERENCE_DIR holds
# the reference program `love-sprites`, run with Debian's `love`.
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
    line="round $r: 100,000 quads: reference ${ref} ms"
    for m in 0 1 2; do
        ours=$(ours_ms "$m")
        line+=$(awk -v o="$ours" -v p="$ref" -v m="$m" 'BEGIN { printf "; method %d %.1f ms (%.2fx)", m, o, o / p }')
    done
    echo "$line"
    # Medians of interleaved repetitions, in ns per instance.
    "$build/bin/bench_frame_step" --benchmark_filter='BM_FrameStep/' --benchmark_repetitions=9 \
        --benchmark_enable_random_interleaving=true --benchmark_display_aggregates_only=true 2>/dev/null |
        awk '/_median/ { split($1, a, "[/_]"); v = $NF; sub("per_instance=", "", v); sub("ns", "", v); ns[a[3]] = v }
             END { printf "round %d: frame step per instance: 10,000 %.1f ns, 50,000 %.1f ns (%.2fx)\n",
                          r, ns["10000"], ns["50000"], ns["50000"] / ns["10000"] }' r="$r"
done

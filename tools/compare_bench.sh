#!/usr/bin/env bash
# Speed against a reference, in one run on one machine: times the drawing
# benchmark, the bullet scene and the game's bullets beside reference
# programs doing the same work, alternately, and prints each time and the
# ratio; then the frame step's cost per instance at 50,000 instances against
# 10,000. Drawing is timed twice: with every frame read back (the device
# finishes each frame before the next begins) and with frames ended by a
# present only, as the reference ends its frames. Shared machines are noisy:
# compare the ratios of one run, never times across runs.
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

ours_ms() {  # the mean time per frame of batcher method $1, read back each frame ($2 1) or not (0), in ms
    "$build/bin/bench_batcher" --benchmark_filter="method:$1/read_back:$2/" --benchmark_min_time=1 2>/dev/null |
        awk '/^BM_SpriteQuads/ { print $2 }'
}
ref_ms() {
    (cd "$refs/love-sprites" && QUADS=100000 FRAMES=60 love . 2>/dev/null) |
        sed -n 's/.*ms_per_frame=\([0-9.]*\).*/\1/p'
}
scene_ms() {  # the bullet scene's mean time per frame at $1 instances, each frame read back, in ms
    "$build/bin/bench_bullet_scene" --benchmark_filter="instances:$1/read_back:1/" --benchmark_min_time=1 2>/dev/null |
        awk '/^BM_BulletScene/ { print $2 }'
}
scene_presented_ms() {  # the same with frames ended by a present only, as the reference ends them
    "$build/bin/bench_bullet_scene" --benchmark_filter="instances:$1/read_back:0/" --benchmark_min_time=1 2>/dev/null |
        awk '/^BM_BulletScene/ { print $2 }'
}
game_bullets_ms() {  # the game's bullets' frame step at $1 bullets, in ms
    "$build/bin/bench_bullets" --benchmark_filter="Step/bullets:$1\$" --benchmark_min_time=1 2>/dev/null |
        awk '/^BM_GameBulletsStep/ { print $2 }'
}
ref_bullets() {  # FIELD (ms_per_frame or ms_update) of the reference at $2 bullets
    (cd "$refs/love-bullets" && BULLETS=$2 FRAMES=300 love . 2>/dev/null) |
        sed -n "s/.*$1=\([0-9.]*\).*/\1/p"
}
# LABEL FIELD OURS N...: for each N, the reference's FIELD beside OURS N.
compare_row() {
    local line=$1 field=$2 ours=$3 n ref mine
    shift 3
    for n in "$@"; do
        ref=$(ref_bullets "$field" "$n")
        mine=$("$ours" "$n")
        line+=$(awk -v o="$mine" -v p="$ref" -v n="$n" 'BEGIN { printf " %d: reference %s ms, ours %s ms (%.2fx);", n, p, o, o / p }')
    done
    echo "$line"
}

for ((r = 1; r <= rounds; ++r)); do
    ref=$(ref_ms)
    line="round $r: 100,000 quads: reference ${ref} ms"
    for rb in 1 0; do
        [ "$rb" = 1 ] && line+="; read back each frame:" || line+="; presented only:"
        for m in 0 1 2; do
            ours=$(ours_ms "$m" "$rb")
            line+=$(awk -v o="$ours" -v p="$ref" -v m="$m" 'BEGIN { printf " method %d %.1f ms (%.2fx)", m, o, o / p }')
        done
    done
    echo "$line"
    compare_row "round $r: bullet scene (whole frames, read back each frame):" ms_per_frame scene_ms 10000 50000 100000
    compare_row "round $r: bullet scene (whole frames, presented only):" ms_per_frame scene_presented_ms 10000 50000 100000
    compare_row "round $r: the game's bullets (frame step against the reference's update):" ms_update \
        game_bullets_ms 1000 4000 8000
    # Medians of interleaved repetitions, in ns per instance.
    "$build/bin/bench_frame_step" --benchmark_filter='BM_FrameStep/' --benchmark_repetitions=9 \
        --benchmark_enable_random_interleaving=true --benchmark_display_aggregates_only=true 2>/dev/null |
        awk '/_median/ { split($1, a, "[/_]"); v = $NF; sub("per_instance=", "", v); sub("ns", "", v); ns[a[3]] = v }
             END { printf "round %d: frame step per instance: 10,000 %.1f ns, 50,000 %.1f ns (%.2fx)\n",
                          r, ns["10000"], ns["50000"], ns["50000"] / ns["10000"] }' r="$r"
done

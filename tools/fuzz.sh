#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs one of them (the chunk-loop
# fuzzer unless another is named) from a seed file or a folder of seeds.
#   tools/fuzz.sh BUILD_DIR SEED [SECONDS [TARGET]]
# CI runs it briefly as a test; run it by hand with more seconds.
# FUZZ_FORK=N runs N fuzzing processes over the shared corpus and goes on
# past a crash. Inputs that crash go to BUILD_DIR/artifacts-TARGET/; the run
# fails when it kept any.
set -euo pipefail
build=$1
seed=$2
seconds=${3:-20}
target=${4:-fuzz_chunk_loop}
src=$(cd "$(dirname "$0")/.." && pwd)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Fuzz tests run side by side and share one build folder: one builds at a
# time, so none runs a program another is relinking.
mkdir -p "$build"
(
  flock 9
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSHMUP_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
  cmake --build "$build" --target "$target" -j "$(nproc)" >/dev/null
) 9>"$build/.build-lock"
corpus="$build/corpus-$target"
mkdir -p "$corpus"
if [ -d "$seed" ]; then cp "$seed"/* "$corpus/"; else cp "$seed" "$corpus/seed.dat"; fi
artifacts="$build/artifacts-$target"
mkdir -p "$artifacts"
# Crash files of earlier runs stay; only this run's count against it.
started="$artifacts/.started"
touch "$started"
fork=()
if [ -n "${FUZZ_FORK:-}" ]; then fork=(-fork="$FUZZ_FORK" -ignore_crashes=1); fi
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
"$build/bin/$target" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "${fork[@]}" "$corpus"
# Slow inputs are kept too, but only as a hint.
found=$(find "$artifacts" -type f ! -name 'slow-unit-*' ! -name .started -newer "$started")
if [ -n "$found" ]; then
  echo "Inputs that crash $target:" >&2
  echo "$found" >&2
  exit 1
fi

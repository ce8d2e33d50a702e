#!/usr/bin/env bash
# Renders every layout at device pixel ratios 1, 1.25, 1.5 and 2 with the build of an earlier
# commit and with this checkout, then compares them picture by picture (largest channel
# difference and pixels more than one level apart). The earlier commit must already have
# bench/looks.cpp.
#
#   bench/looks-compare.sh BASE-COMMIT [OUTDIR]
#
# OUTDIR (default build-looks) ends up with before/, after/ and diff/ for each ratio. RATIOS
# picks other ratios ("1 2"); BASE_LOOKS names a looks program already built from the base
# commit, which then is not built again.
set -euo pipefail
base=${1:?usage: bench/looks-compare.sh BASE-COMMIT [OUTDIR]}
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${2:-$root/build-looks}")
jobs=${JOBS:-3}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

build() { # source dir, build dir
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLARKSPAN_TESTS=OFF \
    "${launcher[@]}" >/dev/null
  cmake --build "$2" -j "$jobs" --target looks >/dev/null
}

mkdir -p "$out"
rm -rf "$out/base-src"
mkdir -p "$out/base-src"
# Extracted with the time of now, so that the build notices a different base commit.
base_looks=${BASE_LOOKS:-$out/base-build/bench/looks}
if [ -z "${BASE_LOOKS:-}" ]; then
  git -C "$root" archive "$base" | tar -x -m -C "$out/base-src"
  build "$out/base-src" "$out/base-build"
fi
build "$root" "$out/head-build"

status=0
for dpr in ${RATIOS:-1 1.25 1.5 2}; do
  rm -rf "$out/dpr$dpr"
  "$base_looks" --dpr "$dpr" "$out/dpr$dpr/before"
  "$out/head-build/bench/looks" --dpr "$dpr" "$out/dpr$dpr/after"
  echo "device pixel ratio $dpr ($base against this checkout)"
  "$out/head-build/bench/looks" --compare "$out/dpr$dpr/before" "$out/dpr$dpr/after" \
    "$out/dpr$dpr/diff" || status=1
done
exit $status

#!/usr/bin/env bash
# Builds the decoder's libFuzzer target (clang, ASan and UBSan) into build-fuzz
# and runs it for the given number of seconds (600 by default) over a corpus
# seeded from the codec's test data. Extra arguments go to libFuzzer; the
# target adds -rss_limit_mb=768 -malloc_limit_mb=128 unless they are given.
#
#   bash tests/fuzz/run.sh [seconds] [libFuzzer flags...]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build-fuzz"
seconds="${1:-600}"
shift || true

if [ ! -f "$build/CMakeCache.txt" ]; then
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" "${generator[@]}" -DKORVEL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target fuzz-decoder

corpus="$build/fuzz-corpus"
mkdir -p "$corpus"
cp "$root"/tests/service/data/answers/*.xml "$root"/tests/service/data/requests/*.xml "$root"/tests/fuzz/starting-inputs/*.xml "$corpus"/
cd "$build"
exec "$build/tests/fuzz/fuzz-decoder" -max_total_time="$seconds" -print_final_stats=1 "$@" "$corpus"

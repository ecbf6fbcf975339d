#!/usr/bin/env bash
# Configures and builds everything into ./build (or $KORVEL_BUILD_DIR).
# Ninja, and ccache where installed, keep rebuilds short.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVEL_BUILD_DIR:-$root/build}"
jobs="$(nproc 2>/dev/null || echo 2)"
mkdir -p "$build"
# Configure once; later builds let CMake re-run itself only when a CMakeLists changed.
if [ ! -f "$build/CMakeCache.txt" ]; then
  args=(-S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo)
  command -v ninja >/dev/null 2>&1 && args+=(-G Ninja)
  command -v ccache >/dev/null 2>&1 && args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake "${args[@]}" > "$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
fi
# Build trees in different folders share the compiler cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
cmake --build "$build" -j "$jobs"

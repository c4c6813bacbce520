# shellcheck shell=bash
# Build-directory setup shared by the scripts that build the morvexa program.
# Source it from a script in scripts/: it sets root (the source tree) and
# build ($MORVEXA_BUILD_DIR, default build/ in the tree).
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MORVEXA_BUILD_DIR:-$root/build}"

# configure_build [BUILD_TYPE]: configures $build with BUILD_TYPE; without
# one, an existing build directory keeps its own build type and a new one is
# Release.
configure_build() {
  if [ $# -gt 0 ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="$1" >/dev/null
  elif [ -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" >/dev/null
  else
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
}

# build_tool [TARGET...]: quietly builds the morvexa program (and TARGETs) in
# the configured $build and sets m to the program's path.
build_tool() {
  cmake --build "$build" --target morvexa_tool "$@" -j"$(nproc)" >/dev/null
  m="$build/morvexa"
}

#!/usr/bin/env bash
# Configures and builds the project after installing what it needs, with the build's own progress
# lines: into build/, or build-clang/ with ZBK_COMPILER=clang, or $ZBK_BUILD_DIR
# (build-settings.sh). ZBK_BUILD_JOBS limits the build's parallel jobs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/build-settings.sh"
jobs=${ZBK_BUILD_JOBS:-}
if [ -n "$jobs" ] && ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "ZBK_BUILD_JOBS is \"$jobs\"; it may be a number of parallel jobs, 1 or more" >&2
  exit 2
fi
"$root/scripts/install-packages.sh"
[ -f "$build_dir/CMakeCache.txt" ] || echo "Configuring the build in $build_dir"
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=$build_type "${compilers[@]}" "$@" >/dev/null
[ -n "$jobs" ] && echo "Building with at most $jobs parallel jobs"
cmake --build "$build_dir" --parallel $jobs

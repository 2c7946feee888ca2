#!/usr/bin/env bash
# Configures and builds the project into build/ (or $ZBK_BUILD_DIR) after installing what it needs,
# with the build's own progress lines. ZBK_BUILD_JOBS limits the build's parallel jobs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${ZBK_BUILD_JOBS:-}
if [ -n "$jobs" ] && ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "ZBK_BUILD_JOBS is \"$jobs\"; it may be a number of parallel jobs, 1 or more" >&2
  exit 2
fi
"$root/scripts/install-packages.sh"
build=${ZBK_BUILD_DIR:-$root/build}
[ -f "$build/CMakeCache.txt" ] || echo "Configuring the build in $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
[ -n "$jobs" ] && echo "Building with at most $jobs parallel jobs"
cmake --build "$build" --parallel $jobs

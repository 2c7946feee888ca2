#!/usr/bin/env bash
# Builds the project and runs a program (demo62, the platform game, by default) in its data
# directory: in a window where a display exists, headless otherwise (answering with a short
# script when no terminal is there to type on).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
program=${1:-demo62}
shift || true
# The build's progress goes to standard error, so that standard output is the program's own.
"$root/scripts/build.sh" >&2
source "$root/scripts/build-settings.sh"
binary=$(find "$build_dir/examples" "$build_dir/tools" -maxdepth 2 -type f -name "$program" -perm -u+x | head -n 1)
[ -n "$binary" ] || { echo "no program named $program" >&2; exit 2; }
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  export ZBK_FRONTEND=${ZBK_FRONTEND:-headless}
  if [ -z "${ZBK_SCRIPT:-}" ] && [ ! -t 0 ] && [ -f "$root/scripts/$program.script" ]; then
    export ZBK_SCRIPT="$root/scripts/$program.script"
  fi
fi
# The program runs in the data directory: a file named relative to where run.sh was started
# (demo52's animation) is passed on as an absolute path.
arguments=()
for argument in "$@"; do
  if [ -f "$argument" ]; then arguments+=("$(realpath "$argument")"); else arguments+=("$argument"); fi
done
cd "$build_dir/data" && exec "$binary" "${arguments[@]}"

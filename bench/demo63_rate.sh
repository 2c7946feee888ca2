#!/usr/bin/env bash
# demo63's unpaced frame rate: plays it headless at no CPU limit for a few seconds, standing still
# with the largest window (or the window given), and prints the frames per second of its closing
# report, one line a run. Usage: bench/demo63_rate.sh [RUNS] [SECONDS] [COLUMNS] [ROWS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZBK_BUILD_DIR:-$root/build}
runs=${1:-3} seconds=${2:-3} columns=${3:-40} rows=${4:-24}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/data/." "$work/"
cat >"$work/rate.script" <<SCRIPT
wait-text "Window Width (2-40):"
type $columns\n
wait-text "Window Height (2-24):"
type $rows\n
wait-mode 101
wait $((seconds * 1000))
hold esc
wait-mode 3
release esc
quit
SCRIPT
for _ in $(seq "$runs"); do
  (cd "$work" && ZBK_FRONTEND=headless ZBK_CPU_SPEED=max ZBK_SCRIPT=rate.script \
    "$build/examples/demo63" </dev/null) |
    sed -n 's/^Average frame rate: \([0-9.]*\).*/\1/p'
done

#!/usr/bin/env bash
# Runs the inner-loop benchmark rows that are measured against a floor or a peer, each in one run
# with its floor (repetitions interleaved, so that a change in the host's load falls on both),
# and prints every row's median time, its floor's and the ratio beside the goal.
#   bench/ratios.sh [BUILD_DIR]   (default: build/ beside bench/, or $ZBK_BUILD_DIR)
# ZBK_BENCH_REPETITIONS (default 10) and ZBK_BENCH_MIN_TIME (seconds a repetition, default 0.05)
# set the length of the runs. A benchmark program or row that is missing is reported and skipped.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-${ZBK_BUILD_DIR:-$root/build}}
repetitions=${ZBK_BENCH_REPETITIONS:-10}
min_time=${ZBK_BENCH_MIN_TIME:-0.05}

# Program, row, floor row, goal (the row's median over the floor's at most), what is compared.
rows=(
  "svga_banked|zpastevesablock_640x480|memcpy_307200_bytes|3|640x480 paste vs memcpy"
  "svga_banked|zpastevesablock_640x480|allegro_blit_640x480|2|640x480 paste vs Allegro blit"
  "svga_banked|zstrokevesaline_diagonal|zstrokeline_diagonal_in_block|10|banked line vs block line"
  "svga_banked|zfillvesabox_400x300|zfillbox_400x300_in_block|5|banked box vs block box"
  "render3d_polygons|zshadepoly_triangle/small|allegro_gouraud_triangle/small|1|small Gouraud triangle vs Allegro"
  "render3d_polygons|zpaintpoly_triangle/full_screen|memset_block|1.5|full-screen flat triangle vs memset"
  "scroll_window|zpanwindow_redraw_with_overlay|memcpy_window|4|tile redraw with overlay vs memcpy"
  "sprite_frame|sprite_engine_frame|whole_screen_memcpy_frame|1|100-sprite frame vs whole-screen redraw"
)

# The rows' and floors' names of one program as one filter.
filter_for() {
  local program=$1 names=() entry
  for entry in "${rows[@]}"; do
    IFS='|' read -r p row floor _ <<<"$entry"
    [ "$p" = "$program" ] && names+=("$row" "$floor")
  done
  local IFS='|'
  echo "^(${names[*]})\$"
}

# Median real time in ns of each row of a program's CSV output, as "name time" lines.
medians() {
  awk -F, '
    /_median"?,/ {
      name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
      unit = $5; gsub(/"/, "", unit)
      scale = unit == "us" ? 1000 : unit == "ms" ? 1000000 : unit == "s" ? 1000000000 : 1
      print name, $3 * scale
    }'
}

declare -A median
for program in $(printf '%s\n' "${rows[@]}" | cut -d'|' -f1 | sort -u); do
  binary=$build/bench/bench_$program
  if [ ! -x "$binary" ]; then
    echo "bench_$program: not built in $build/bench" >&2
    continue
  fi
  while read -r name time; do
    median[$name]=$time
  done < <("$binary" --benchmark_filter="$(filter_for "$program")" \
    --benchmark_repetitions="$repetitions" --benchmark_min_time="$min_time" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null | medians)
done

printf '%-42s %12s %12s %8s %6s\n' "work" "median ns" "floor ns" "ratio" "goal"
for entry in "${rows[@]}"; do
  IFS='|' read -r _ row floor goal what <<<"$entry"
  if [ -z "${median[$row]:-}" ] || [ -z "${median[$floor]:-}" ]; then
    printf "%-42s missing (%s or %s not measured)\n" "$what" "$row" "$floor"
    continue
  fi
  awk -v what="$what" -v t="${median[$row]}" -v f="${median[$floor]}" -v goal="$goal" 'BEGIN {
    ratio = t / f
    printf "%-42s %12.0f %12.0f %7.2fx %5sx%s\n", what, t, f, ratio, goal, ratio <= goal ? "" : "  over"
  }'
done

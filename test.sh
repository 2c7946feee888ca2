#!/usr/bin/env bash
# Builds everything and runs every test (ZBK_COMPILER=clang: the clang build; see
# scripts/build-settings.sh).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/build.sh"
source "$root/scripts/build-settings.sh"
cd "$build_dir" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600

#!/usr/bin/env bash
# same-data.sh BUILD_A BUILD_B: whether two builds' generators wrote the same bytes: every file of
# data/ (the example programs' data files) and fixtures/ (the loader tests' files) by its SHA-256.
# Lists the files that differ or that only one build has, and fails then.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BUILD_A BUILD_B" >&2; exit 2; }
checksums() {
  (cd "$1" && find data fixtures -type f ! -name .stamp -print0 | sort -z | xargs -0 sha256sum)
}
if differences=$(diff <(checksums "$1") <(checksums "$2")); then
  echo "$1 and $2 hold the same data files"
else
  echo "the data files of $1 (<) and $2 (>) differ:" >&2
  echo "$differences" | grep '^[<>]' >&2
  exit 1
fi

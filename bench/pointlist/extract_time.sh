#!/usr/bin/env bash
# Wall time of pellax alone writing the point list of LINES line strings of
# VERTICES vertices each, for each build folder given (default: build/bin of
# this checkout), RUNS runs taken in turn across the folders; prints each
# folder's median and checks that all folders wrote the same bytes.
#   extract_time.sh [LINES] [VERTICES] [RUNS] [PELLAX-OPTION]... [-- BIN...]
# e.g. extract_time.sh 200000 20 5 -i -- /tmp/old/bin build/bin
set -euo pipefail
lines=${1:-200000}
vertices=${2:-20}
runs=${3:-5}
shift $(($# < 3 ? $# : 3))
options=()
while (($#)) && [[ $1 != -- ]]; do options+=("$1"); shift; done
(($#)) && shift
bins=()
for b in "$@"; do bins+=("$(cd "$b" && pwd)"); done
((${#bins[@]})) || bins=("$(cd "$(dirname "$0")/../../build/bin" && pwd)")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

awk -v n="$lines" -v v="$vertices" 'BEGIN {
  srand(29)
  for (i = 0; i < n; i++) {
    x = int(rand() * 90000000); y = int(rand() * 90000000)
    printf "linestring level=10 :"
    for (k = 0; k < v; k++) printf " %d %d", x + k * 1000, y + int(rand() * 5000)
    printf "\n"
  }
}' >design.txt
"${bins[0]}/dgntool" make design.txt design.dgn

declare -A times
for ((run = 0; run < runs; run++)); do
  for i in "${!bins[@]}"; do
    start=$(date +%s.%N)
    PATH="${bins[$i]}:$PATH" MS_EXE="${bins[$i]}" QBT_proc=vornel QBT_maxrecords=0 QBT_segpid=run$i \
      "${bins[$i]}/pellax" -F design.dgn -ll 10 "${options[@]}" >pellax$i.log 2>&1 ||
      { echo "extract_time: ${bins[$i]}/pellax failed:" >&2; tail -5 pellax$i.log >&2; exit 1; }
    times[$i]+="$(echo "$(date +%s.%N) - $start" | bc) "
  done
done
for i in "${!bins[@]}"; do
  median=$(tr ' ' '\n' <<<"${times[$i]}" | sed '/^$/d' | sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }')
  echo "${bins[$i]}: median ${median} s of ${runs} runs ($(wc -l <startstp.run$i) records; runs: ${times[$i]})"
  if ((i > 0)); then cmp -s startstp.run0 startstp.run$i && echo "  same bytes as ${bins[0]}" || echo "  DIFFERENT bytes from ${bins[0]}"; fi
done

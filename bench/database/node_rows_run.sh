#!/usr/bin/env bash
# A whole run of the chain that updates node rows: NODES node elements in a
# row, a line between each two, and `vornel.pl -PNU`, which writes each
# node's line count and place into its row. Prints the median wall time of
# RUNS runs (each on a fresh copy of the design file) and the node rows a
# second it comes to.
#   node_rows_run.sh [NODES] [RUNS] [DATABASE]
# DATABASE: a PostgreSQL URI of an empty database to use in place of an
# SQLite file (the table and catalog are made in it). The programs are taken
# from VORNEL_BIN, by default the build/bin folder of this checkout.
set -euo pipefail
nodes=${1:-20000}
runs=${2:-5}
database=${3:-}
bin=${VORNEL_BIN:-$(cd "$(dirname "$0")/../../build/bin" && pwd)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

awk -v n="$nodes" 'BEGIN {
  for (i = 0; i < n; i++) printf "line level=30 link=18/%d : %d 0 %d 0\n", i + 1, i * 20000, i * 20000
  for (i = 0; i + 1 < n; i++) printf "line level=10 : %d 0 %d 0\n", i * 20000, (i + 1) * 20000
}' >design.txt
awk -v n="$nodes" 'BEGIN {
  printf "table nodes 18 %d\ncolumn node_id text\ncolumn cnt integer\ncolumn x real\ncolumn y real\n", n + 1
  for (i = 1; i <= n; i++) printf "row %d '\''N%d'\'' null null null\n", i, i
}' >database.txt
"$bin/dgntool" make design.txt base.dgn
[[ -n $database ]] || database=$work/run.db
"$bin/dgndb" make database.txt "$database"

times=()
for ((r = 0; r < runs; r++)); do
  cp base.dgn run.dgn
  rm -rf run.dgn.vornel
  start=$(date +%s.%N)
  perl "$bin/vornel.pl" -F run.dgn -DB "$database" -PNU 30,nodes,node_id,cnt,x,y >run.out 2>&1 ||
    { cat run.out; echo "the run failed"; exit 1; }
  end=$(date +%s.%N)
  grep -q "updated $nodes node values" run.out || { cat run.out; echo "not every node row was updated"; exit 1; }
  times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')")
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }')
printf 'vornel.pl -PNU over %d node rows: median of %d runs %.2f s (%s s), %.0f node rows per second\n' \
  "$nodes" "$runs" "$median" "${times[*]}" "$(awk -v n="$nodes" -v t="$median" 'BEGIN { print n / t }')"

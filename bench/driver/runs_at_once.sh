#!/usr/bin/env bash
# Runs started together on one design file: ROUNDS rounds of 4 and of 8
# driver runs at once. In every round exactly one run must work (status 0)
# and the others be refused at once (status 75), and the design file must
# then be what one run gives: never a second pass over a joined file. The
# run that gets the lock is held at the node numbers of its database (a lock
# this script holds) until the others have ended, so that they all meet it
# at work however the machine schedules them. Prints the counts, the slowest
# refusal and the rounds that went wrong; exits 1 when any did.
#   runs_at_once.sh [ROUNDS]
# The programs are taken from VORNEL_BIN, by default the build/bin folder of
# this checkout.
set -euo pipefail
rounds=${1:-50}
bin=${VORNEL_BIN:-$(cd "$(dirname "$0")/../../build/bin" && pwd)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

awk 'BEGIN { print "units 10 1000 m cm"
             for (i = 0; i < 400; i++) printf "line level=10 : %d 0 %d 0\n", i * 100, (i + 1) * 100 }' >design.txt
printf 'table nodes 77 40\ncolumn node_id text\ncolumn cnt integer\ncolumn x real\ncolumn y real\n' >database.txt
"$bin/dgntool" make design.txt before.dgn >/dev/null
"$bin/dgndb" make database.txt d.db >/dev/null
run=(perl "$bin/vornel.pl" -F d.dgn -ll 10 -PN 5,nodes,node_id,cnt,x,y)
undo=(perl "$bin/vornel.pl" --undo -F d.dgn)
cp before.dgn d.dgn
"${run[@]}" >/dev/null 2>&1
cp d.dgn joined.dgn
"${undo[@]}" >/dev/null 2>&1
cmp -s d.dgn before.dgn || { echo "the undo did not give back the file"; exit 1; }
node_lock="$work/d.db.vornel-nodes"
: >"$node_lock"

wrong=0
slowest=0
for together in 4 8; do
  worked_total=0 refused_total=0
  for ((r = 0; r < rounds; r++)); do
    exec 9<"$node_lock"
    flock 9
    pids=()
    for ((i = 0; i < together; i++)); do
      rm -f "status.$i"
      ( start=$(date +%s%N); status=0; "${run[@]}" >"out.$i" 2>&1 9<&- || status=$?
        echo "$status $(( ($(date +%s%N) - start) / 1000000 ))" >"status.$i" ) 9<&- &
      pids+=($!)
    done
    # The others end while the one that got the lock waits for the node numbers.
    for ((t = 0; t < 6000; t++)); do
      ended=$(find . -maxdepth 1 -name 'status.*' | wc -l)
      ((ended >= together - 1)) && break
      sleep 0.01
    done
    exec 9<&-
    wait "${pids[@]}"
    worked=0 refused=0
    for ((i = 0; i < together; i++)); do
      read -r status ms <"status.$i"
      if [[ $status == 0 ]]; then
        worked=$((worked + 1))
      elif [[ $status == 75 ]]; then
        refused=$((refused + 1))
        ((ms > slowest)) && slowest=$ms
      fi
      if grep -q "are still ending" "out.$i"; then
        echo "round $r of $together at once: a run took the working one for a dead one"
        refused=$((refused - 1))
      fi
    done
    worked_total=$((worked_total + worked)) refused_total=$((refused_total + refused))
    if [[ $worked != 1 || $refused != $((together - 1)) ]] || ! cmp -s d.dgn joined.dgn; then
      wrong=$((wrong + 1))
      echo "round $r of $together at once: $worked worked, $refused refused$(cmp -s d.dgn joined.dgn || echo ', the file is not what one run gives')"
    fi
    "${undo[@]}" >/dev/null 2>&1 || { echo "undo failed"; exit 1; }
  done
  echo "$together at once, $rounds rounds: $worked_total worked, $refused_total refused"
done
echo "slowest refusal: $slowest ms; rounds that went wrong: $wrong"
((wrong == 0))

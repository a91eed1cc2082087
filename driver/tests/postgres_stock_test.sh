#!/usr/bin/env bash
# A stock PostgreSQL server (every setting at its default: no prepared
# transactions, synchronous commit): runs that write rows, read rows, or run
# without safety copies end well, and a run killed whole, while its joiner
# works or at its commit point, is settled by --recover: the design file and
# the table are as before the run, or as after it, never one of each.
# Beside a cluster of its own (scripts/with-postgres.sh with PG_STOCK=1).
#   postgres_stock_test.sh BIN_DIR SOURCE_DIR
# Exit status 77 (skipped) when no PostgreSQL server is installed.
set -euo pipefail
bin=$1
source_dir=$2

if [[ -z "${VORNEL_STOCK_CLUSTER:-}" ]]; then
  if ! ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1; then
    echo "no PostgreSQL server installed: skipped"
    exit 77
  fi
  VORNEL_STOCK_CLUSTER=1 PG_STOCK=1 exec bash "$source_dir/scripts/with-postgres.sh" bash "$0" "$@"
fi

export PATH="$bin:$PATH"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
database=$VORNEL_TEST_PG
fail() {
  echo "FAILED: $*"
  exit 1
}
rows() { PGOPTIONS='-c client_min_messages=warning' psql -X -A -t -d "$database" -c "$1"; }
nodes='-PN 30,nodes,node_id,cnt,x,y'
table_of_nodes() {
  rows "drop table if exists nodes; drop table if exists mscatalog" >/dev/null
  printf 'table nodes 18 5\ncolumn node_id text\ncolumn cnt integer\ncolumn x real\ncolumn y real\n' >db.txt
  dgndb make db.txt "$database"
}

[[ $(rows "show max_prepared_transactions") == 0 ]] || fail "the cluster is not stock"
[[ $(rows "show synchronous_commit") == on ]] || fail "the cluster is not stock"

# ---- runs that end well ----
printf 'units 10 1000 m cm\nline level=10 : 0 0 100 0\nline level=10 : 100 0 200 50\n' >d.txt
dgntool make d.txt d.dgn
cp d.dgn before.dgn
table_of_nodes
perl -S vornel.pl -F d.dgn -DB "$database" $nodes >run.out 2>&1 || { cat run.out; fail "a writing run failed"; }
[[ $(rows "select count(*) from nodes") == 3 ]] || fail "the writing run did not keep its node rows"
cmp -s d.dgn before.dgn && fail "the writing run left the design file as it was"
[[ $(rows "select count(*) from pg_prepared_xacts") == 0 ]] || fail "a prepared transaction was left"
perl -S vornel.pl -F d.dgn -DB "$database" -NV nodes,node_id >read.out 2>&1 || { cat read.out; fail "a reading run failed"; }
cp before.dgn d.dgn
table_of_nodes
perl -S vornel.pl -F d.dgn -DB "$database" --no-backup $nodes >nobackup.out 2>&1 ||
  { cat nobackup.out; fail "a writing run with --no-backup failed"; }
[[ $(rows "select count(*) from nodes") == 3 ]] || fail "the --no-backup run did not keep its node rows"

# ---- runs killed whole, then --recover ----
# Every process of the run at once, as a power cut would.
descendants() {
  local child
  for child in $(pgrep -P "$1" || true); do
    echo "$child"
    descendants "$child"
  done
}
kill_run() {
  local pids
  pids="$1 $(descendants "$1")"
  kill -9 $pids 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
wait_for() {
  local tries
  for ((tries = 0; tries < 1200; tries++)); do
    [[ $(rows "$1") -ge 1 ]] && return 0
    sleep 0.05
  done
  return 1
}

# 3000 lines: 6000 node rows, enough for the run to be caught at work.
for ((i = 0; i < 3000; i++)); do echo "line level=10 : $((i * 20000)) 0 $((i * 20000 + 10000)) 0"; done >big.txt
dgntool make big.txt big.dgn
cp big.dgn big-before.dgn
working="select count(*) from pg_stat_activity where datname = current_database() and state like 'idle in transaction%'"
# A commit waits for a synchronous standby that never comes: the run is
# held at its commit point, with its transaction committed locally.
committing="select count(*) from pg_stat_activity where datname = current_database() and wait_event = 'SyncRep'"

for point in working committing; do
  cp big-before.dgn big.dgn
  table_of_nodes
  if [[ $point == committing ]]; then
    rows "alter system set synchronous_standby_names = 'nobody_comes'" >/dev/null
    rows "select pg_reload_conf()" >/dev/null
  fi
  perl -S vornel.pl -F big.dgn -DB "$database" $nodes >killed.out 2>&1 &
  driver=$!
  wait_for "${!point}" || { kill_run "$driver"; cat killed.out; fail "$point: the run never got there"; }
  kill_run "$driver"
  if [[ $point == committing ]]; then
    rows "alter system reset synchronous_standby_names" >/dev/null
    rows "select pg_reload_conf()" >/dev/null
    wait_for "select count(*) from nodes" || fail "$point: the held commit never finished"
  fi
  perl -S vornel.pl --recover -F big.dgn -DB "$database" >recover.out 2>&1 ||
    { cat recover.out; fail "$point: --recover failed"; }
  count=$(rows "select count(*) from nodes")
  if [[ $point == working ]]; then
    [[ $count == 0 ]] || fail "$point: $count node rows were kept of a run put back"
    cmp -s big.dgn big-before.dgn || { cat recover.out; fail "$point: the design file is not as before"; }
    grep -q "restored after a run that did not finish" recover.out || { cat recover.out; fail "$point: no word of the restore"; }
  else
    [[ $count == 6000 ]] || fail "$point: $count node rows, not the run's 6000"
    cmp -s big.dgn big-before.dgn && fail "$point: the design file lost the run's changes"
    grep -q "finished the commit of a run" recover.out || { cat recover.out; fail "$point: no word of the commit"; }
    # The file keeps a node for each row the table keeps.
    placed=$(dgntool dump big.dgn | grep -c ' level=30 deleted=0 ' || true)
    [[ $placed == 6000 ]] || fail "$point: the design file holds $placed nodes, not 6000"
  fi
  [[ -d big.dgn.vornel/run ]] && fail "$point: the run's copies were left"
done
dgnhost --sweep
echo "passed: writing, reading and --no-backup runs end well; a run killed at work is put back, one killed at its commit point is kept"

#!/usr/bin/env bash
# The PostgreSQL server stops in the middle of a run: the run stops with the
# joiner's status 92 for its refused writes (or the driver's 88 for changes
# the server did not keep), the design file is as before the run, and once the
# server is back the database is too, with no prepared transaction left
# after --recover. The test stops the server, so it runs beside a cluster
# of its own (scripts/with-postgres.sh), never the one other tests share.
#   postgres_fault_test.sh BIN_DIR SOURCE_DIR
# Exit status 77 (skipped) when no PostgreSQL server is installed.
set -euo pipefail
bin=$1
source_dir=$2

if [[ -z "${VORNEL_FAULT_CLUSTER:-}" ]]; then
  if ! ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1; then
    echo "no PostgreSQL server installed: skipped"
    exit 77
  fi
  VORNEL_FAULT_CLUSTER=1 exec bash "$source_dir/scripts/with-postgres.sh" bash "$0" "$@"
fi

export PATH="$bin:$PATH"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
server=$VORNEL_TEST_PG
database="${server%%\?*}"
database="${database%/*}/fault?${server#*\?}"

fail() {
  echo "FAILED: $*"
  exit 1
}
rows() { psql -X -A -t -d "$database" -c "$1"; }

psql -X -q -d "$server" -c "create database fault"
# 3000 lines: 6000 node rows, enough for the run to be under way when the
# server goes.
for ((i = 0; i < 3000; i++)); do echo "line level=10 : $((i * 20000)) 0 $((i * 20000 + 10000)) 0"; done >d.txt
dgntool make d.txt d.dgn
cp d.dgn before.dgn
printf 'table nodes 18 5\ncolumn node_id text\ncolumn cnt integer\ncolumn x real\ncolumn y real\n' >db.txt
dgndb make db.txt "$database"

perl -S vornel.pl -F d.dgn -DB "$database" -PN 30,nodes,node_id,cnt,x,y >run.out 2>&1 &
driver=$!
# The host's transaction is open: the joiner is at work.
for ((tries = 0; tries < 600; tries++)); do
  open=$(psql -X -A -t -d "$server" -c \
    "select count(*) from pg_stat_activity where datname = 'fault' and state like 'idle in transaction%'")
  [[ $open -ge 1 ]] && break
  sleep 0.05
done
[[ $open -ge 1 ]] || fail "the run never opened its transaction"
# The joiner is held while the server goes, so that on a busy machine the
# run cannot finish first.
joiner=$(pgrep -x -P "$driver" vornel || true)
[[ -n $joiner ]] || { cat run.out; fail "the run's transaction is open but no joiner runs"; }
kill -STOP "$joiner"
"$VORNEL_TEST_PG_CTL" -m immediate -w stop >/dev/null
kill -CONT "$joiner"

status=0
wait "$driver" || status=$?
# The joiner's writes after the server went are refused (92); when it went
# after the last of them, the driver finds the changes lost (88).
case $status in
  92) grep -q "database writes were refused" run.out || { cat run.out; fail "no word of the refused writes"; } ;;
  88) grep -q "did not keep the run's changes" run.out || { cat run.out; fail "no word of the lost changes"; } ;;
  *) cat run.out; fail "the run ended with status $status, not 92 or 88" ;;
esac
cmp -s d.dgn before.dgn || fail "the design file changed"

# pg_ctl restart starts the server again with the options it had.
"$VORNEL_TEST_PG_CTL" -l "$VORNEL_TEST_PG_DATA/../server.log" -w restart >/dev/null 2>&1
[[ $(rows "select count(*) from nodes") == 0 ]] || fail "node rows were kept"
[[ $(rows "select nextocc from mscatalog") == 5 ]] || fail "the catalog moved on"
perl -S vornel.pl --recover -F d.dgn -DB "$database" >recover.out 2>&1 || { cat recover.out; fail "--recover failed"; }
[[ $(rows "select count(*) from pg_prepared_xacts") == 0 ]] || fail "a prepared transaction was left"
cmp -s d.dgn before.dgn || fail "the design file changed after --recover"
echo "passed: status $status, design file and database as before"

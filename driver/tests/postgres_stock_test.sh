#!/usr/bin/env bash
# A stock PostgreSQL server (max_prepared_transactions = 0, the default): a
# run that writes rows is refused before anything runs, naming the setting;
# a run that only reads rows, and a writing run with --no-backup, end well.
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
rows() { psql -X -A -t -d "$database" -c "$1"; }

[[ $(rows "show max_prepared_transactions") == 0 ]] || fail "the cluster is not stock"
printf 'units 10 1000 m cm\nline level=10 : 0 0 100 0\nline level=10 : 100 0 200 50\n' >d.txt
dgntool make d.txt d.dgn
cp d.dgn before.dgn
printf 'table nodes 18 5\ncolumn node_id text\ncolumn cnt integer\ncolumn x real\ncolumn y real\n' >db.txt
dgndb make db.txt "$database"

status=0
perl -S vornel.pl -F d.dgn -DB "$database" -PN 30,nodes,node_id,cnt,x,y >run.out 2>&1 || status=$?
[[ $status -eq 1 ]] || { cat run.out; fail "a writing run ended with $status, not 1"; }
grep -q "allows no prepared transactions (max_prepared_transactions = 0)" run.out || { cat run.out; fail "no word of the setting"; }
grep -q "pellax" run.out && { cat run.out; fail "the extractor ran"; }
cmp -s d.dgn before.dgn || fail "the design file changed"
ls startstp.* sorted.* dimen.* >/dev/null 2>&1 && fail "run files were left"

perl -S vornel.pl -F d.dgn -DB "$database" -NV nodes,node_id >read.out 2>&1 || { cat read.out; fail "a reading run failed"; }

cp before.dgn d.dgn
perl -S vornel.pl -F d.dgn -DB "$database" --no-backup -PN 30,nodes,node_id,cnt,x,y >nobackup.out 2>&1 ||
  { cat nobackup.out; fail "a writing run with --no-backup failed"; }
[[ $(rows "select count(*) from nodes") == 3 ]] || fail "the --no-backup run did not keep its node rows"
echo "passed: refused before the extractor, reading and --no-backup runs end well"

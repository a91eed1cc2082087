#!/usr/bin/env bash
# Runs a command beside a throwaway PostgreSQL cluster of its own:
#
#   bash scripts/with-postgres.sh COMMAND [ARGS...]
#
# The cluster is made with initdb in a new temporary folder as an
# unprivileged user (PG_USER, default nobody), listens only on a Unix socket
# in that folder, and is stopped and removed when the command ends, however
# it ends. The command finds it through VORNEL_TEST_PG, a connection string
# to its database "vornel" (role "vornel", no password), and can stop or
# restart it with VORNEL_TEST_PG_CTL, pg_ctl for this cluster run as its
# owner (its data folder is VORNEL_TEST_PG_DATA). Its exit status is the
# command's. PG_STOCK=1 starts the server with its default settings.
set -euo pipefail

bindir=${PG_BINDIR:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)}
if [[ -z "$bindir" || ! -x "$bindir/initdb" ]]; then
  echo "with-postgres: no PostgreSQL server found (install postgresql)" >&2
  exit 1
fi
user=${PG_USER:-nobody}
folder=$(mktemp -d /tmp/vornel-pg.XXXXXX)

# pg_ctl for this cluster, run as its owner from the cluster's folder (the
# caller's working folder may be one the owner cannot enter). It makes,
# starts and stops the cluster, and the command may stop and restart it.
write_cluster_ctl() {
  echo '#!/usr/bin/env bash'
  if [[ $(id -u) -eq 0 ]]; then
    printf 'cd %q && exec runuser -u %q -- %q -D %q "$@"\n' "$folder" "$user" "$bindir/pg_ctl" "$folder/data"
  else
    printf 'exec %q -D %q "$@"\n' "$bindir/pg_ctl" "$folder/data"
  fi
}
ctl="$folder/pg_ctl"

stop_cluster() {
  [[ -x "$ctl" ]] && "$ctl" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$folder"
}
trap stop_cluster EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

[[ $(id -u) -eq 0 ]] && chown "$user" "$folder"
chmod 700 "$folder"
write_cluster_ctl >"$ctl"
chmod 755 "$ctl"
"$ctl" initdb -o "-U vornel --auth=trust -E UTF8 --locale=C.UTF-8" >"$folder/initdb.log" 2>&1 ||
  { cat "$folder/initdb.log" >&2; exit 1; }
# The runs need no server setting. fsync is off since the cluster is thrown
# away; PG_STOCK=1 leaves every setting at the server's default, as most
# servers have them (max_prepared_transactions = 0, synchronous_commit on).
speed="-c max_connections=100 -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
[[ ${PG_STOCK:-} == 1 ]] && speed=""
"$ctl" -l "$folder/server.log" -w -t 60 \
  -o "-c listen_addresses='' -c unix_socket_directories='$folder' $speed" \
  start >/dev/null || { cat "$folder/server.log" >&2; exit 1; }
"$bindir/createdb" -h "$folder" -U vornel vornel

export VORNEL_TEST_PG="postgresql://vornel@/vornel?host=$folder"
export VORNEL_TEST_PG_CTL="$ctl"
export VORNEL_TEST_PG_DATA="$folder/data"
set +e
"$@"
status=$?
set -e
exit $status

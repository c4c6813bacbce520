#!/usr/bin/env bash
# Checks the morvexa text search parsers against a real PostgreSQL server: a
# temporary cluster (initdb in a temporary directory, the server on a Unix
# socket there, no TCP), stopped and removed at the end, also on failure.
# The server refuses to run as root, so it runs as the `postgres` account of
# Debian's server package, owning the temporary directory.
#   integrations/postgresql/test/run_tests.sh                 build, install, check
#   integrations/postgresql/test/run_tests.sh --harness-only  start, SELECT 1, stop
# Needs root (or the postgres account for --harness-only) and
# integrations/install_deps.sh; the full run needs libmorvexa.so in build/.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
ext="$(dirname "$here")"
harness_only=0
[ "${1:-}" = "--harness-only" ] && harness_only=1

pgbin="$(pg_config --bindir)"
if ! id postgres >/dev/null 2>&1; then
  echo "no postgres account: run integrations/install_deps.sh" >&2
  exit 1
fi
as_postgres() {
  if [ "$(id -un)" = postgres ]; then "$@"; else runuser -u postgres -- "$@"; fi
}

work="$(mktemp -d /tmp/morvexa-pg.XXXXXX)"
started=0
cleanup() {
  local status=$?
  if [ "$started" = 1 ]; then
    if [ "$status" -ne 0 ] && [ -f "$work/server.log" ]; then
      echo "--- server log (last lines) ---" >&2
      tail -n 30 "$work/server.log" >&2
    fi
    as_postgres "$pgbin/pg_ctl" -D "$work/data" -m fast -w -t 60 stop >/dev/null 2>&1 ||
      as_postgres "$pgbin/pg_ctl" -D "$work/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
chown postgres: "$work"
chmod 700 "$work"

if [ "$harness_only" = 0 ]; then
  make -C "$ext" >/dev/null
  make -C "$ext" install >/dev/null
fi

as_postgres "$pgbin/initdb" -D "$work/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 \
  >"$work/initdb.log"
started=1
as_postgres "$pgbin/pg_ctl" -D "$work/data" -l "$work/server.log" -w -t 60 \
  -o "-c listen_addresses='' -k $work" start >/dev/null

psql_run() {  # psql_run DATABASE [psql options...]
  local db="$1"
  shift
  as_postgres "$pgbin/psql" -X -q -h "$work" -U postgres -d "$db" -v ON_ERROR_STOP=1 "$@"
}

test "$(psql_run postgres -At -c 'SELECT 1')" = 1
if [ "$harness_only" = 1 ]; then
  echo "harness: cluster started, answered SELECT 1 and is being stopped"
  exit 0
fi

psql_run postgres -c "CREATE DATABASE morvexa_test TEMPLATE template0 ENCODING 'UTF8'"
psql_run morvexa_test -At < "$here/morvexa_test.sql"
psql_run postgres -c "CREATE DATABASE morvexa_latin1 TEMPLATE template0 ENCODING 'LATIN1' LC_COLLATE 'C' LC_CTYPE 'C'"
psql_run morvexa_latin1 -At < "$here/encoding_test.sql"

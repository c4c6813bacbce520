#!/usr/bin/env bash
# Checks the morvexa text search parsers against a real PostgreSQL server.
#   integrations/postgresql/test/run_tests.sh [BUILD_DIR]     install, build, check
#   integrations/postgresql/test/run_tests.sh --harness-only  start, SELECT 1, stop
#   integrations/postgresql/test/run_tests.sh --bench FILE [BUILD_DIR]
#       instead of the checks, indexing speed over the UTF-8 lines of FILE
#       (one row each; bench/index_speed.sql)
# BUILD_DIR is the configured and built CMake tree of libmorvexa (default:
# build/ of the source tree, or $MORVEXA_BUILD_DIR).
#
# Everything lives in one temporary directory, removed at the end (the server
# stopped first), also on failure or interruption; nothing is installed into
# the system:
#   prefix/   libmorvexa, its headers and model (cmake --install)
#   src/      a copy of the integration sources, built there with PGXS
#   server/   a private copy of the server's tree: the postgres, initdb and
#             pg_ctl programs copied (the server finds its share and library
#             directories relative to its own program), every other file a
#             link to the system's; `make install DESTDIR=server` adds the
#             extension and its default model (share/morvexa) there
#   data/     the cluster: initdb, the server on a Unix socket in the
#             temporary directory, no TCP
# The server refuses to run as root, so when run as root it runs as the
# `postgres` account of Debian's server package, which owns the directory.
# Exits with 77 (skipped) when PostgreSQL 15 with its server headers or the
# account is missing (integrations/install_deps.sh installs them), or when it
# is neither run as root nor as postgres.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
ext="$(dirname "$here")"
root="$(cd "$ext/../.." && pwd)"
harness_only=0
build="${MORVEXA_BUILD_DIR:-$root/build}"
bench=""
case "${1:-}" in
  --harness-only) harness_only=1 ;;
  --bench)
    bench="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
    [ -n "${3:-}" ] && build="$3"
    ;;
  "") ;;
  *) build="$1" ;;
esac

skip() {
  echo "SKIPPED: $*" >&2
  exit 77
}
command -v pg_config >/dev/null 2>&1 || skip "no pg_config (run integrations/install_deps.sh)"
pgbin="$(pg_config --bindir)"
client_bin="$pgbin"
[ -x "$pgbin/postgres" ] || skip "no PostgreSQL server in $pgbin (run integrations/install_deps.sh)"
[ -f "$(pg_config --includedir-server)/postgres.h" ] || skip "no PostgreSQL server headers"
id postgres >/dev/null 2>&1 || skip "no postgres account (run integrations/install_deps.sh)"
me="$(id -un)"
[ "$me" = root ] || [ "$me" = postgres ] || skip "run as root (the server then runs as postgres) or as postgres"
as_postgres() {
  if [ "$me" = postgres ]; then "$@"; else runuser -u postgres -- "$@"; fi
}

work="$(mktemp -d "${TMPDIR:-/tmp}/morvexa-pg.XXXXXX")"
server=""
pgctl="$pgbin/pg_ctl"
started=0
cleanup() {
  local status=$?
  if [ "$started" = 1 ]; then
    if [ "$status" -ne 0 ] && [ -f "$work/server.log" ]; then
      echo "--- server log (last lines) ---" >&2
      tail -n 30 "$work/server.log" >&2
    fi
    as_postgres "$pgctl" -D "$work/data" -m fast -w -t 60 stop >/dev/null 2>&1 ||
      as_postgres "$pgctl" -D "$work/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
chmod 755 "$work"

if [ "$harness_only" = 0 ]; then
  [ -f "$build/CMakeCache.txt" ] || { echo "no CMake build in $build" >&2; exit 1; }
  "${CMAKE:-cmake}" --install "$build" --prefix "$work/prefix" >/dev/null

  mkdir -p "$work/src/integrations"
  cp -r "$ext" "$root/integrations/common" "$work/src/integrations/"
  # The library directory is the build's GNU lib directory (lib, lib64, ...).
  lib="$(find "$work/prefix" -name libmorvexa.so -print -quit)"
  [ -n "$lib" ] || { echo "no libmorvexa.so installed from $build" >&2; exit 1; }
  pgxs_make() {
    make -s -C "$work/src/integrations/postgresql" MORVEXA_PREFIX="$work/prefix" \
      MORVEXA_LIB_DIR="$(dirname "$lib")" "$@" >>"$work/make.log" 2>&1 ||
      { cat "$work/make.log" >&2; exit 1; }
  }
  pgxs_make

  # The private server tree.
  bindir="$pgbin" sharedir="$(pg_config --sharedir)" pkglibdir="$(pg_config --pkglibdir)"
  server="$work/server"
  mkdir -p "$server$bindir"
  cp "$bindir/postgres" "$bindir/initdb" "$bindir/pg_ctl" "$server$bindir/"
  # Directories first, and no link to a morvexa file the system may hold:
  # the install must land in this tree, never through a link in the system's.
  dirs=("$sharedir" "$sharedir/extension" "$pkglibdir")
  for dir in "${dirs[@]}"; do mkdir -p "$server$dir"; done
  for dir in "${dirs[@]}"; do
    for entry in "$dir"/*; do
      case "${entry##*/}" in morvexa*) continue ;; esac
      [ -e "$server$entry" ] || ln -s "$entry" "$server$entry"
    done
  done
  pgxs_make DESTDIR="$server" install
  pgbin="$server$bindir"
  pgctl="$pgbin/pg_ctl"
fi

mkdir "$work/data"
chown -R postgres: "$work"
chmod 700 "$work/data"
as_postgres "$pgbin/initdb" -D "$work/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 \
  >"$work/initdb.log" 2>&1 || { cat "$work/initdb.log" >&2; exit 1; }
started=1
as_postgres "$pgctl" -D "$work/data" -l "$work/server.log" -w -t 60 \
  -o "-c listen_addresses='' -k $work" start >/dev/null

psql_run() {  # psql_run DATABASE [psql options...]
  local db="$1"
  shift
  as_postgres "$client_bin/psql" -X -q -h "$work" -U postgres -d "$db" -v ON_ERROR_STOP=1 "$@"
}

test "$(psql_run postgres -At -c 'SELECT 1')" = 1
if [ "$harness_only" = 1 ]; then
  echo "harness: cluster started, answered SELECT 1 and is being stopped"
  exit 0
fi

psql_run postgres -c "CREATE DATABASE morvexa_test TEMPLATE template0 ENCODING 'UTF8'"
if [ -n "$bench" ]; then
  # One row per non-empty line, carriage returns dropped; no byte of the text
  # is taken for a COPY delimiter or quote.
  tr -d '\r' <"$bench" | grep -v '^$' >"$work/lines.txt"
  chown postgres: "$work/lines.txt"
  psql_run morvexa_test -c "CREATE EXTENSION morvexa" \
    -c "CREATE TABLE lines (body text)" \
    -c "\\copy lines FROM '$work/lines.txt' WITH (FORMAT csv, DELIMITER E'\\x01', QUOTE E'\\x02')"
  psql_run morvexa_test <"$ext/bench/index_speed.sql"
  exit 0
fi
psql_run morvexa_test -At <"$here/morvexa_test.sql"
psql_run postgres -c "CREATE DATABASE morvexa_latin1 TEMPLATE template0 ENCODING 'LATIN1' LC_COLLATE 'C' LC_CTYPE 'C'"
psql_run morvexa_latin1 -At <"$here/encoding_test.sql"

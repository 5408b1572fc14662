#!/usr/bin/env bash
# A private PostgreSQL 15 server kept in a folder of its own.
#
#   pgserver.sh start DIR [DATABASE]  initialise DIR when new, start the server
#                                     (or reuse the one already running there)
#                                     and create DATABASE when it is missing
#   pgserver.sh stop DIR              stop the server of DIR (no error if stopped)
#   pgserver.sh status DIR            "running on 127.0.0.1:PORT" (exit 0) or
#                                     "stopped" (exit 3)
#   pgserver.sh env DIR [--test]      shell exports for libpq and psql: PGHOST,
#                                     PGPORT, PGUSER, PGPASSFILE (the 0600 file
#                                     that holds the administrator's password)
#                                     and PGDATABASE; --test adds the AIS_TEST_*
#                                     variables of the test programs, the
#                                     password itself among them
#   pgserver.sh psql DIR [ARGS...]    psql as the administrator
#   pgserver.sh reachable DIR         exit 0 when the server's user can reach
#                                     DIR (or, while DIR is missing, the folder
#                                     it would be created in)
#
# Options of start (before DIR): --ephemeral switches durability off (fsync,
# full page writes), for throw-away test servers only.
#
# The server listens on 127.0.0.1 only and has no Unix socket. Its port is
# found free at the first start and kept by later starts of the same folder
# while it is free. Every login is SCRAM-SHA-256. The administrator's
# password is generated at random and kept only in DIR/admin.pgpass (mode
# 0600, a libpq password file). Run as root, the server runs as the system
# user ais-pg, created on demand, which must be able to traverse to DIR.
set -euo pipefail

PG_BIN=${PG_BIN:-/usr/lib/postgresql/15/bin}
SERVER_USER=ais-pg
ADMIN_USER=ais_admin

die() {
  echo "pgserver: $*" >&2
  exit 1
}

usage() {
  sed -n '2,29s/^# \{0,1\}//p' "$0" >&2
  exit 2
}

# Runs a command as the server's user (the caller itself when not root).
as_server() {
  if [[ $(id -u) -eq 0 ]]; then
    (cd / && runuser -u "$SERVER_USER" -- "$@")
  else
    (cd / && "$@")
  fi
}

ensure_server_user() {
  [[ $(id -u) -eq 0 ]] || return 0
  if ! id -u "$SERVER_USER" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent \
      --shell /usr/sbin/nologin "$SERVER_USER"
  fi
}

# Fails with a clear message when the server's user cannot reach DIR.
check_traversable() {
  local dir=$1
  if ! as_server test -x "$dir"; then
    die "the server user '$SERVER_USER' cannot traverse to $dir (a parent folder is not searchable by others); use a folder under /tmp or /var/tmp"
  fi
}

port_in_use() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

free_port() {
  local port tries=0
  while ((tries < 200)); do
    port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
    if ! port_in_use "$port"; then
      echo "$port"
      return 0
    fi
    tries=$((tries + 1))
  done
  die "no free port found"
}

random_password() {
  head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n'
}

admin_password() {
  cut -d: -f5- "$1/admin.pgpass"
}

# PID of the postmaster of DIR when it runs, else nothing. A postmaster.pid
# whose process is gone or is not a postgres server is stale.
running_pid() {
  local dir=$1 pid exe
  [[ -f $dir/pgdata/postmaster.pid ]] || return 0
  pid=$(head -n 1 "$dir/pgdata/postmaster.pid" 2>/dev/null || true)
  [[ $pid =~ ^[0-9]+$ ]] || return 0
  exe=$(readlink "/proc/$pid/exe" 2>/dev/null || true)
  [[ $exe == *postgres* ]] && echo "$pid"
  return 0
}

init_dir() {
  local dir=$1 pwfile
  mkdir -p "$dir"
  chmod 0711 "$dir"
  check_traversable "$dir"
  mkdir -p "$dir/pgdata" "$dir/log"
  if [[ $(id -u) -eq 0 ]]; then
    chown "$SERVER_USER:" "$dir/pgdata" "$dir/log"
  fi
  chmod 0700 "$dir/pgdata" "$dir/log"

  local password
  password=$(random_password)
  (
    umask 077
    printf '*:*:*:%s:%s\n' "$ADMIN_USER" "$password" >"$dir/admin.pgpass"
  )
  # initdb reads the password from a file of the server's user, removed at once.
  pwfile=$dir/log/initdb.pw
  (
    umask 077
    printf '%s\n' "$password" >"$pwfile"
  )
  [[ $(id -u) -eq 0 ]] && chown "$SERVER_USER:" "$pwfile"
  if ! as_server "$PG_BIN/initdb" -D "$dir/pgdata" -U "$ADMIN_USER" \
    --pwfile="$pwfile" --auth=scram-sha-256 --encoding=UTF8 --locale=C \
    >"$dir/log/initdb.log" 2>&1; then
    rm -f "$pwfile"
    cat "$dir/log/initdb.log" >&2
    die "initdb failed"
  fi
  rm -f "$pwfile"

  # Only loopback TCP with SCRAM; no local (socket) lines, there is no socket.
  as_server sh -c "cat > '$dir/pgdata/pg_hba.conf'" <<'EOF'
# TYPE  DATABASE  USER  ADDRESS       METHOD
host    all       all   127.0.0.1/32  scram-sha-256
EOF
  as_server sh -c "cat >> '$dir/pgdata/postgresql.conf'" <<'EOF'

include_if_exists = 'ais.conf'
include_if_exists = 'ais-port.conf'
EOF
}

write_conf() {
  local dir=$1 ephemeral=$2
  {
    cat <<'EOF'
# Written by pgserver.sh at every start.
listen_addresses = '127.0.0.1'
unix_socket_directories = ''
password_encryption = 'scram-sha-256'
max_connections = 300
# A client that vanishes without closing ends its session within 30 s.
tcp_keepalives_idle = 10
tcp_keepalives_interval = 5
tcp_keepalives_count = 3
tcp_user_timeout = 25000
# A failed statement may carry a password (CREATE ROLE ... PASSWORD): the log
# records errors without the statement's text.
log_min_error_statement = panic
EOF
    if [[ $ephemeral == 1 ]]; then
      cat <<'EOF'
# Throw-away server: durability is not needed.
fsync = off
synchronous_commit = off
full_page_writes = off
EOF
    fi
  } | as_server sh -c "cat > '$dir/pgdata/ais.conf'"
}

psql_admin() {
  local dir=$1
  shift
  PGHOST=127.0.0.1 PGPORT=$(cat "$dir/port") PGUSER=$ADMIN_USER \
    PGPASSFILE=$dir/admin.pgpass PGCLIENTENCODING=${PGCLIENTENCODING:-UTF8} "$PG_BIN/psql" -X -q -v ON_ERROR_STOP=1 "$@"
}

create_database() {
  local dir=$1 db=$2 exists
  exists=$(psql_admin "$dir" -d postgres -At -v db="$db" <<<"SELECT 1 FROM pg_database WHERE datname = :'db';")
  if [[ -z $exists ]]; then
    psql_admin "$dir" -d postgres -v db="$db" <<'EOF'
CREATE DATABASE :"db" ENCODING 'WIN1252' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0;
EOF
  fi
  printf '%s\n' "$db" >"$dir/database"
}

cmd_start() {
  local ephemeral=0
  while [[ ${1:-} == --* ]]; do
    case $1 in
    --ephemeral) ephemeral=1 ;;
    *) usage ;;
    esac
    shift
  done
  [[ $# -ge 1 && $# -le 2 ]] || usage
  local dir db=${2:-}
  dir=$(realpath -m "$1")
  [[ -x $PG_BIN/postgres ]] || die "PostgreSQL 15 is not installed ($PG_BIN)"
  ensure_server_user

  if [[ ! -f $dir/pgdata/PG_VERSION ]]; then
    [[ -e $dir/pgdata && -n $(ls -A "$dir/pgdata" 2>/dev/null) ]] &&
      die "$dir/pgdata exists but holds no database cluster"
    init_dir "$dir"
  else
    check_traversable "$dir"
  fi

  local pid
  pid=$(running_pid "$dir")
  if [[ -n $pid ]]; then
    # A server of an earlier run still runs here: reuse it when it answers.
    if [[ -f $dir/port ]] && psql_admin "$dir" -d postgres -c 'SELECT 1' >/dev/null 2>&1; then
      [[ -n $db ]] && create_database "$dir" "$db"
      return 0
    fi
    as_server "$PG_BIN/pg_ctl" -D "$dir/pgdata" -m fast -w stop >/dev/null 2>&1 || true
  fi
  # A postmaster.pid left by a dead server would be taken for a running one.
  [[ -z $(running_pid "$dir") ]] && rm -f "$dir/pgdata/postmaster.pid"

  write_conf "$dir" "$ephemeral"
  # The port of the folder's last start, while it is free, so that clients
  # can reconnect after a restart; another free port otherwise.
  local port attempt previous=
  [[ -f $dir/port ]] && previous=$(cat "$dir/port")
  for attempt in 1 2 3 4 5 6 7 8 9 10; do
    if [[ $attempt == 1 && $previous =~ ^[0-9]+$ ]] && ! port_in_use "$previous"; then
      port=$previous
    else
      port=$(free_port)
    fi
    printf "port = %s\n" "$port" | as_server sh -c "cat > '$dir/pgdata/ais-port.conf'"
    if as_server "$PG_BIN/pg_ctl" -D "$dir/pgdata" -l "$dir/log/server.log" \
      -w -t 60 start >/dev/null 2>&1; then
      printf '%s\n' "$port" >"$dir/port"
      [[ -n $db ]] && create_database "$dir" "$db"
      return 0
    fi
    # Someone took the port between the check and the bind: try another.
    if ! tail -n 20 "$dir/log/server.log" 2>/dev/null | grep -q 'could not bind\|Address already in use'; then
      tail -n 20 "$dir/log/server.log" >&2 || true
      die "the server did not start (log: $dir/log/server.log)"
    fi
  done
  die "the server did not start: no port could be bound"
}

cmd_stop() {
  [[ $# -eq 1 ]] || usage
  local dir
  dir=$(realpath -m "$1")
  [[ -d $dir/pgdata ]] || return 0
  if [[ -n $(running_pid "$dir") ]]; then
    as_server "$PG_BIN/pg_ctl" -D "$dir/pgdata" -m fast -w -t 60 stop >/dev/null
  fi
}

cmd_status() {
  [[ $# -eq 1 ]] || usage
  local dir
  dir=$(realpath -m "$1")
  if [[ -n $(running_pid "$dir") && -f $dir/port ]]; then
    echo "running on 127.0.0.1:$(cat "$dir/port")"
  else
    echo "stopped"
    exit 3
  fi
}

cmd_env() {
  local test=0
  [[ $# -ge 1 ]] || usage
  local dir
  dir=$(realpath -m "$1")
  shift
  [[ ${1:-} == --test ]] && test=1
  [[ -f $dir/port && -f $dir/admin.pgpass ]] || die "no server has been started in $dir"
  local port db=postgres
  port=$(cat "$dir/port")
  [[ -f $dir/database ]] && db=$(cat "$dir/database")
  printf 'export PGHOST=127.0.0.1\n'
  printf 'export PGPORT=%q\n' "$port"
  printf 'export PGUSER=%q\n' "$ADMIN_USER"
  printf 'export PGPASSFILE=%q\n' "$dir/admin.pgpass"
  printf 'export PGDATABASE=%q\n' "$db"
  if [[ $test == 1 ]]; then
    printf 'export AIS_TEST_HOST=127.0.0.1\n'
    printf 'export AIS_TEST_PORT=%q\n' "$port"
    printf 'export AIS_TEST_DATABASE=%q\n' "$db"
    printf 'export AIS_TEST_ADMIN_USER=%q\n' "$ADMIN_USER"
    printf 'export AIS_TEST_ADMIN_PASSWORD=%q\n' "$(admin_password "$dir")"
  fi
}

cmd_psql() {
  [[ $# -ge 1 ]] || usage
  local dir db=postgres
  dir=$(realpath -m "$1")
  shift
  [[ -f $dir/database ]] && db=$(cat "$dir/database")
  psql_admin "$dir" -d "$db" "$@"
}

cmd_reachable() {
  [[ $# -eq 1 ]] || usage
  local dir
  dir=$(realpath -m "$1")
  while [[ ! -e $dir ]]; do dir=$(dirname "$dir"); done
  ensure_server_user
  as_server test -x "$dir"
}

[[ $# -ge 1 ]] || usage
command=$1
shift
case $command in
start) cmd_start "$@" ;;
stop) cmd_stop "$@" ;;
status) cmd_status "$@" ;;
env) cmd_env "$@" ;;
psql) cmd_psql "$@" ;;
reachable) cmd_reachable "$@" ;;
*) usage ;;
esac

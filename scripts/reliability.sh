#!/usr/bin/env bash
# Record locks when their holder goes away without closing: how long until
# another client gets the lock. Two cases, each run a few times:
#   killed    the holder is killed with SIGKILL
#   cut off   the holder stays alive but nftables drops every packet of its
#             connection on the loopback, so the server hears nothing more
# Prints the seconds per run; the goal is at most 30 s. Run by hand, as root
# (nftables); it starts a private server of its own and removes it again.
#
#   scripts/reliability.sh [RUNS]        (default 3 runs per case)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${1:-3}
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "reliability: RUNS is a whole number" >&2; exit 2; }
[[ $(id -u) -eq 0 ]] || { echo "reliability: run as root (nftables)" >&2; exit 2; }
command -v nft >/dev/null || { echo "reliability: nft is missing (package nftables)" >&2; exit 2; }

cmake --build build --target bench_lock_holder ais-set-password >/dev/null

dir=$(mktemp -d /tmp/ais-reliability-XXXXXX)
holder=
cleanup() {
  nft delete table inet ais_reliability 2>/dev/null || true
  [[ -n $holder ]] && kill -9 "$holder" 2>/dev/null || true
  bash "$root/server/pgserver.sh" stop "$dir" || true
  rm -rf "$dir"
}
trap cleanup EXIT
bash server/pgserver.sh start --ephemeral "$dir" ais_rel
eval "$(bash server/pgserver.sh env "$dir")"
export PGOPTIONS="-c client_min_messages=warning"
for f in server/sql/*.sql; do psql -X -q -v ON_ERROR_STOP=1 -v dd=rel -f "$f" >/dev/null; done
psql -X -q -v ON_ERROR_STOP=1 -v dd=rel -f server/demo/demo-data.sql >/dev/null
password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
build/server/tools/ais-set-password rel_user rel_client <<<"$password"

# Starts the holder and waits until it holds the lock; sets holder, oid, recno.
start_holder() {
  local out=$dir/holder.out
  : >"$out"
  AIS_DICTIONARY="//127.0.0.1:$PGPORT/ais_rel/rel.dd" AIS_USER=rel_user AIS_PASSWORD=$password \
    build/bench/bench_lock_holder >"$out" &
  holder=$!
  local i
  for i in $(seq 100); do
    grep -q '^locked' "$out" && break
    sleep 0.1
  done
  read -r _ oid recno <"$out"
  [[ -n $recno ]] || { echo "reliability: the holder did not get its lock" >&2; exit 1; }
}

# Whether another session gets the holder's lock now (and releases it again).
lock_free() {
  [[ $(psql -X -At -c "SELECT pg_try_advisory_lock(($oid)::bigint::bit(32)::int4,
                       ($recno)::bigint::bit(32)::int4)") == t ]]
}

# Seconds from now until another session gets the lock (gives up after 90).
seconds_until_lock() {
  local start now
  start=$(date +%s.%N)
  until lock_free; do
    now=$(date +%s.%N)
    if awk "BEGIN{exit !($now - $start > 90)}"; then
      echo "more than 90"
      return
    fi
    sleep 0.1
  done
  now=$(date +%s.%N)
  awk "BEGIN{printf \"%.1f\", $now - $start}"
}

echo "case      run  seconds until another client gets the lock"
for run in $(seq "$runs"); do
  start_holder
  lock_free && { echo "reliability: the lock was not held" >&2; exit 1; }
  kill -9 "$holder"
  wait "$holder" 2>/dev/null || true
  holder=
  printf 'killed    %3d  %s\n' "$run" "$(seconds_until_lock)"
done
for run in $(seq "$runs"); do
  start_holder
  lock_free && { echo "reliability: the lock was not held" >&2; exit 1; }
  port=$(psql -X -At -c "SELECT client_port FROM pg_stat_activity
                         WHERE usename = 'rel_user' AND application_name = 'aisdemo'")
  nft add table inet ais_reliability
  nft add chain inet ais_reliability input '{ type filter hook input priority -10; }'
  nft add rule inet ais_reliability input tcp sport "$port" drop
  nft add rule inet ais_reliability input tcp dport "$port" drop
  printf 'cut off   %3d  %s\n' "$run" "$(seconds_until_lock)"
  kill -0 "$holder" || echo "reliability: the holder ended meanwhile" >&2
  nft delete table inet ais_reliability
  kill -9 "$holder"
  wait "$holder" 2>/dev/null || true
  holder=
done

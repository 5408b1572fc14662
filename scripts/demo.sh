#!/usr/bin/env bash
# The demo command: installs what is missing, builds, starts the private demo
# server, creates the dictionary "internet" with its demo data at the first
# run, and runs the program against it as the user ais_demo. The server stops
# when the program ends. The data is kept in .demo/ across runs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
pgserver=(bash "$root/server/pgserver.sh")
database=ais
dictionary=internet
program=${AIS_DEMO_PROGRAM:-$root/build/app/aisdemo}

bash scripts/install-deps.sh

if [[ ! -f build/CMakeCache.txt ]]; then
  cmake -S . -B build -G Ninja
fi
cmake --build build --target aisdemo ais-set-password

# The server runs as an unprivileged user that must reach its folder. When the
# clone lies where that user cannot go (under /root, say), the data lives in
# a folder of its own under /var/lib instead, one per clone, and stays there.
dir=$root/.demo
if ! "${pgserver[@]}" reachable "$dir"; then
  dir=/var/lib/ais-demo/$(printf '%s' "$root" | sha1sum | cut -c1-12)
  echo "demo: $root is not reachable by the database server's user;" \
    "keeping the demo data in $dir" >&2
  mkdir -p "$dir"
  chmod 0711 /var/lib/ais-demo "$dir"
fi

"${pgserver[@]}" start "$dir/server" "$database"
trap '"${pgserver[@]}" stop "$dir/server"' EXIT
eval "$("${pgserver[@]}" env "$dir/server")"
export PGOPTIONS="-c client_min_messages=warning"

# The dictionary's SQL is safe to run again and brings in what is new; the
# demo data is loaded at the first run only, so the user's changes stay.
for f in server/sql/*.sql; do
  psql -X -q -v ON_ERROR_STOP=1 -v dd="$dictionary" -f "$f" >/dev/null
done
if [[ ! -f $dir/demo-data-loaded ]]; then
  psql -X -q -v ON_ERROR_STOP=1 -v dd="$dictionary" -f server/demo/demo-data.sql >/dev/null
  touch "$dir/demo-data-loaded"
fi

# The demo user's password is made at random once and kept only in a file
# readable by its owner. It reaches the tool on standard input, not argv, and
# the tool sends the server only its SCRAM verifier, so that no server log
# can show it.
password_file=$dir/ais_demo.password
if [[ ! -s $password_file ]]; then
  (
    umask 077
    head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n' >"$password_file"
  )
fi
chmod 0600 "$password_file"
build/server/tools/ais-set-password ais_demo "${dictionary}_client" <"$password_file"
password=$(cat "$password_file")

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && -z ${QT_QPA_PLATFORM:-} ]]; then
  echo "demo: no display; running the program under a virtual X server" >&2
  runner=(xvfb-run -a)
else
  runner=()
fi

port=$PGPORT
unset PGHOST PGPORT PGUSER PGPASSFILE PGDATABASE PGOPTIONS
set +e
AIS_DICTIONARY="//127.0.0.1:$port/$database/$dictionary.dd" AIS_USER=ais_demo \
  AIS_PASSWORD="$password" "${runner[@]}" "$program"
status=$?
set -e
exit $status

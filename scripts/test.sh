#!/usr/bin/env bash
# The test command: installs what is missing, builds in build/, starts a
# private PostgreSQL server on a free loopback port, runs every test against
# it, and stops the server again, also on failure. Exits non-zero when
# anything fails. Warnings are errors.
#
# AIS_SANITIZE=1 does the same in build-asan/ with AddressSanitizer and
# UndefinedBehaviorSanitizer: any finding fails the test that ran into it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh

build=build
sanitize=OFF
if [[ ${AIS_SANITIZE:-0} == 1 ]]; then
  build=build-asan
  sanitize=ON
  # Leaks that Qt's font handling keeps to the end are known and not ours.
  export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
  export ASAN_OPTIONS="detect_leaks=1:strict_init_order=1"
  export UBSAN_OPTIONS="print_stacktrace=1"
fi
cmake -S . -B "$build" -G Ninja -DAIS_WERROR=ON -DAIS_SANITIZE=$sanitize
cmake --build "$build"

# Servers of earlier runs that were killed before they could clean up.
for old in /tmp/ais-test-*/; do
  [[ -f $old/owner ]] || continue
  if ! kill -0 "$(cat "$old/owner")" 2>/dev/null; then
    bash server/pgserver.sh stop "$old" || true
    rm -rf "$old"
  fi
done

# Under /tmp, so that the server's own user can reach it wherever the clone is.
dir=$(mktemp -d /tmp/ais-test-XXXXXX)
echo $$ >"$dir/owner"
cleanup() {
  bash "$root/server/pgserver.sh" stop "$dir" || true
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
bash server/pgserver.sh start --ephemeral "$dir" ais_test
eval "$(bash server/pgserver.sh env "$dir" --test)"
unset PGHOST PGPORT PGUSER PGPASSFILE PGDATABASE

cd "$build"
ctest --output-on-failure -j"$(nproc)"

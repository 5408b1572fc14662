#!/usr/bin/env bash
# Fills a dictionary with a large generated data set, for benchmarks.
#
#   server/generate.sh [--server DIR] [--accounts N] [--entries M] [--lines K]
#                      [--replace] DICTIONARY
#
# DICTIONARY is a schema name, or a dictionary path //HOST[:PORT]/DATABASE/NAME.dd
# whose host, port and database are then used. The connection is libpq's usual
# (PGHOST, PGPORT, PGUSER, PGPASSFILE, ...), or that of the private server in
# DIR with --server. The user must own the tables (the administrator).
#
# Adds N accounts (default 1000000), M journal entries (default 100000) and K
# balanced lines per entry (default 5); --replace empties the three tables
# first (record numbers go on, they are never reused). The rows are made
# inside the server by generate_series; the tag indexes are dropped for the
# load and built again afterwards, which is faster than keeping them.
#
# Account keys are unique: CUENTA runs through 1000..9999, SUBCUENTA and
# SSUBCUENTA count the rounds. Entry keys are unique too: the number stays
# within 1..9999 (what STR(n,4) shows) and the type (D, I, E, then D1, I1, E1,
# ...) changes every 9999 entries. Lines name existing accounts.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

accounts=1000000 entries=100000 lines=5 replace=0 server=
while [[ $# -gt 1 ]]; do
  case $1 in
  --server) server=$2; shift ;;
  --accounts) accounts=$2; shift ;;
  --entries) entries=$2; shift ;;
  --lines) lines=$2; shift ;;
  --replace) replace=1 ;;
  *) echo "generate: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
[[ $# -eq 1 ]] || { sed -n '2,10s/^# \{0,1\}//p' "$0" >&2; exit 2; }
dictionary=$1
for v in "$accounts" "$entries" "$lines"; do
  [[ $v =~ ^[0-9]+$ ]] || { echo "generate: counts are whole numbers" >&2; exit 2; }
done
((lines >= 1)) || { echo "generate: at least one line per entry" >&2; exit 2; }
((entries <= 9999 * 3 * 100)) || { echo "generate: at most 2999700 entries" >&2; exit 2; }

if [[ -n $server ]]; then
  eval "$(bash "$here/pgserver.sh" env "$server")"
fi
if [[ $dictionary =~ ^//([^/:]+)(:([0-9]+))?/([^/]+)/([^/]+)\.dd$ ]]; then
  export PGHOST=${BASH_REMATCH[1]} PGDATABASE=${BASH_REMATCH[4]}
  [[ -n ${BASH_REMATCH[3]} ]] && export PGPORT=${BASH_REMATCH[3]}
  schema=${BASH_REMATCH[5]}
else
  schema=$dictionary
fi

run_psql() {
  psql -X -q -v ON_ERROR_STOP=1 -v dd="$schema" -v n="$accounts" -v m="$entries" \
    -v k="$lines" -v replace="$replace" "$@"
}

start=$(date +%s.%N)
run_psql <<'EOF'
SET client_encoding = 'UTF8';
SET client_min_messages = warning;
SET synchronous_commit = off;
BEGIN;
\if :replace
TRUNCATE :"dd"."CATCUE", :"dd"."ENEPOL", :"dd"."POLENE";
\endif
DROP INDEX IF EXISTS :"dd"."CATCUE_NUMCUENTA", :"dd"."CATCUE_NOMCTA",
  :"dd"."ENEPOL_POLIZA", :"dd"."POLENE_POLIZA",
  :"dd"."CATCUE_NUMCUENTA_VISIBLE", :"dd"."CATCUE_NOMCTA_VISIBLE",
  :"dd"."ENEPOL_POLIZA_VISIBLE", :"dd"."POLENE_POLIZA_VISIBLE",
  :"dd"."CATCUE_VISIBLE", :"dd"."ENEPOL_VISIBLE", :"dd"."POLENE_VISIBLE",
  :"dd"."CATCUE_NUMCUENTA_ALL", :"dd"."CATCUE_NOMCTA_ALL",
  :"dd"."ENEPOL_POLIZA_ALL", :"dd"."POLENE_POLIZA_ALL";

-- The account of number j; lines use the same formula to name accounts.
CREATE FUNCTION pg_temp.part(j bigint, p int) RETURNS text LANGUAGE sql IMMUTABLE
RETURN CASE p
  WHEN 1 THEN lpad((1000 + j % 9000)::text, 4, '0')
  WHEN 2 THEN lpad(((j / 9000) % 10000)::text, 4, '0')
  WHEN 3 THEN lpad(((j / 90000000) % 10000)::text, 4, '0')
  ELSE '0000' END;

CREATE FUNCTION pg_temp.amount(i bigint, k int) RETURNS numeric LANGUAGE sql IMMUTABLE
RETURN 1 + ((i * 7919 + k * 104729) % 1000000) / 100.0;

INSERT INTO :"dd"."CATCUE" ("CUENTA", "SUBCUENTA", "SSUBCUENTA", "AUXILIAR", "DESCRIPCIO",
                            "TIPO", "SUBTIPO")
SELECT pg_temp.part(j, 1), pg_temp.part(j, 2), pg_temp.part(j, 3), '0000',
       rpad((ARRAY['CAJA Y BANCOS', 'CLIENTES', 'DEUDORES DIVERSOS', 'IVA ACREDITABLE',
                   'ALMACÉN', 'DEPRECIACIÓN ACUM.', 'PROVEEDORES', 'ACREEDORES',
                   'CAPITAL SOCIAL', 'VENTAS', 'GASTOS DE ADMÓN.', 'COMISIONES'])[1 + j % 12]
            || ' ' || j, 30),
       substr('APCIG', 1 + (j % 5)::int, 1), 1 + j % 9
FROM generate_series(0::bigint, :n - 1) AS j;

INSERT INTO :"dd"."ENEPOL" ("TIPOPOLI2", "NUMPOLI2", "FECHA", "CONCEPTO", "TOTAL")
SELECT rpad(substr('DIE', 1 + ((i / 9999) % 3)::int, 1)
            || CASE WHEN i / 29997 = 0 THEN '' ELSE (i / 29997)::text END, 3),
       1 + i % 9999, DATE '2020-01-01' + (i % 1826)::int,
       rpad('Póliza generada número ' || i, 40),
       CASE WHEN :k = 1 THEN pg_temp.amount(i, 1)
            ELSE (SELECT sum(pg_temp.amount(i, k)) FROM generate_series(1, :k - 1) AS k) END
FROM generate_series(0::bigint, :m - 1) AS i;

INSERT INTO :"dd"."POLENE" ("TIPOPOLI", "NUMPOLI", "NUMCTA", "NUMSUBCTA", "NUMSSUBCTA",
                            "NUMAUXIL", "DEBE", "HABER")
SELECT e."TIPOPOLI2", e."NUMPOLI2",
       pg_temp.part(a, 1), pg_temp.part(a, 2), pg_temp.part(a, 3), '0000',
       CASE WHEN :k = 1 OR k < :k THEN pg_temp.amount(i, k) ELSE 0 END,
       CASE WHEN :k = 1 THEN pg_temp.amount(i, k) WHEN k = :k THEN e."TOTAL" ELSE 0 END
FROM (SELECT i, rpad(substr('DIE', 1 + ((i / 9999) % 3)::int, 1)
                     || CASE WHEN i / 29997 = 0 THEN '' ELSE (i / 29997)::text END, 3)
                AS "TIPOPOLI2",
             1 + i % 9999 AS "NUMPOLI2",
             CASE WHEN :k = 1 THEN pg_temp.amount(i, 1)
                  ELSE (SELECT sum(pg_temp.amount(i, k)) FROM generate_series(1, :k - 1) AS k)
             END AS "TOTAL"
      FROM generate_series(0::bigint, :m - 1) AS i) AS e
CROSS JOIN LATERAL generate_series(1, :k) AS k
CROSS JOIN LATERAL (SELECT CASE WHEN :n = 0 THEN 0 ELSE (e.i * 7 + k * 104729) % :n END AS a) AS acct
ORDER BY e.i, k;
COMMIT;
EOF
loaded=$(date +%s.%N)
PGOPTIONS="${PGOPTIONS:-} -c maintenance_work_mem=512MB -c client_min_messages=warning" \
  run_psql -f "$here/sql/40-indexes.sql" >/dev/null
run_psql <<'EOF'
SET client_min_messages = warning;
ANALYZE :"dd"."CATCUE", :"dd"."ENEPOL", :"dd"."POLENE";
EOF
done=$(date +%s.%N)
printf 'generate: %s accounts, %s entries x %s lines into %s: load %.1f s, indexes %.1f s, total %.1f s\n' \
  "$accounts" "$entries" "$lines" "$schema" "$(awk "BEGIN{print $loaded - $start}")" \
  "$(awk "BEGIN{print $done - $loaded}")" "$(awk "BEGIN{print $done - $start}")"

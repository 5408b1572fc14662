-- Two indexes per tag on (key, record number). Each key is written exactly as
-- the client translates the tag's key expression, so that the server matches
-- the client's ORDER BY and range conditions to the index.
--
-- "<TABLE>_<TAG>_VISIBLE" holds the records not marked deleted, and
-- "<TABLE>_VISIBLE" holds their record numbers for natural order: with deleted
-- records hidden, navigation, seeks, scopes and the order's first and last
-- keys read only visible entries, so that their cost does not grow with the
-- deleted records that accumulate.
--
-- "<TABLE>_<TAG>_ALL" holds every record, for a client that shows deleted
-- ones. Its key is written with a trailing || '' and so is that client's
-- SQL: a query that hides deleted records cannot match it, so the planner can
-- never walk it over deleted records instead of the visible index. (It does
-- so otherwise: for a prepared statement's generic plan, or a lookup keyed by
-- another table's column, it cannot see where the deleted records lie.)
--
-- The earlier plain "<TABLE>_<TAG>" indexes are dropped for these.
SET client_encoding = 'UTF8';

DROP INDEX IF EXISTS :"dd"."CATCUE_NUMCUENTA";
CREATE INDEX IF NOT EXISTS "CATCUE_NUMCUENTA_ALL" ON :"dd"."CATCUE"
  ((((("CUENTA" || "SUBCUENTA") || "SSUBCUENTA") || "AUXILIAR") || ''), _recno);
CREATE INDEX IF NOT EXISTS "CATCUE_NUMCUENTA_VISIBLE" ON :"dd"."CATCUE"
  (((("CUENTA" || "SUBCUENTA") || "SSUBCUENTA") || "AUXILIAR"), _recno) WHERE NOT _deleted;

DROP INDEX IF EXISTS :"dd"."CATCUE_NOMCTA";
CREATE INDEX IF NOT EXISTS "CATCUE_NOMCTA_ALL" ON :"dd"."CATCUE"
  ((upper("DESCRIPCIO") || ''), _recno);
CREATE INDEX IF NOT EXISTS "CATCUE_NOMCTA_VISIBLE" ON :"dd"."CATCUE"
  ((upper("DESCRIPCIO")), _recno) WHERE NOT _deleted;

DROP INDEX IF EXISTS :"dd"."ENEPOL_POLIZA";
CREATE INDEX IF NOT EXISTS "ENEPOL_POLIZA_ALL" ON :"dd"."ENEPOL"
  ((("TIPOPOLI2" || :"dd".xb_str("NUMPOLI2", 4, 0)) || ''), _recno);
CREATE INDEX IF NOT EXISTS "ENEPOL_POLIZA_VISIBLE" ON :"dd"."ENEPOL"
  (("TIPOPOLI2" || :"dd".xb_str("NUMPOLI2", 4, 0)), _recno) WHERE NOT _deleted;

DROP INDEX IF EXISTS :"dd"."POLENE_POLIZA";
CREATE INDEX IF NOT EXISTS "POLENE_POLIZA_ALL" ON :"dd"."POLENE"
  ((("TIPOPOLI" || :"dd".xb_str("NUMPOLI", 4, 0)) || ''), _recno);
CREATE INDEX IF NOT EXISTS "POLENE_POLIZA_VISIBLE" ON :"dd"."POLENE"
  (("TIPOPOLI" || :"dd".xb_str("NUMPOLI", 4, 0)), _recno) WHERE NOT _deleted;

-- Natural (record-number) order.
CREATE INDEX IF NOT EXISTS "CATCUE_VISIBLE" ON :"dd"."CATCUE" (_recno) WHERE NOT _deleted;
CREATE INDEX IF NOT EXISTS "ENEPOL_VISIBLE" ON :"dd"."ENEPOL" (_recno) WHERE NOT _deleted;
CREATE INDEX IF NOT EXISTS "POLENE_VISIBLE" ON :"dd"."POLENE" (_recno) WHERE NOT _deleted;

-- One index per tag on (key, record number). Each key is written exactly as
-- the client translates the tag's key expression, so that the server matches
-- the client's ORDER BY and range conditions to the index.
--
-- Beside each, the same index over the records not marked deleted, and one on
-- the record number alone: with deleted records hidden, navigation, seeks,
-- scopes and the order's first and last keys read only visible entries, so
-- that their cost does not grow with the deleted records that accumulate.
SET client_encoding = 'UTF8';

CREATE INDEX IF NOT EXISTS "CATCUE_NUMCUENTA" ON :"dd"."CATCUE"
  (((("CUENTA" || "SUBCUENTA") || "SSUBCUENTA") || "AUXILIAR"), _recno);
CREATE INDEX IF NOT EXISTS "CATCUE_NUMCUENTA_VISIBLE" ON :"dd"."CATCUE"
  (((("CUENTA" || "SUBCUENTA") || "SSUBCUENTA") || "AUXILIAR"), _recno) WHERE NOT _deleted;

CREATE INDEX IF NOT EXISTS "CATCUE_NOMCTA" ON :"dd"."CATCUE"
  ((upper("DESCRIPCIO")), _recno);
CREATE INDEX IF NOT EXISTS "CATCUE_NOMCTA_VISIBLE" ON :"dd"."CATCUE"
  ((upper("DESCRIPCIO")), _recno) WHERE NOT _deleted;

CREATE INDEX IF NOT EXISTS "ENEPOL_POLIZA" ON :"dd"."ENEPOL"
  (("TIPOPOLI2" || :"dd".xb_str("NUMPOLI2", 4, 0)), _recno);
CREATE INDEX IF NOT EXISTS "ENEPOL_POLIZA_VISIBLE" ON :"dd"."ENEPOL"
  (("TIPOPOLI2" || :"dd".xb_str("NUMPOLI2", 4, 0)), _recno) WHERE NOT _deleted;

CREATE INDEX IF NOT EXISTS "POLENE_POLIZA" ON :"dd"."POLENE"
  (("TIPOPOLI" || :"dd".xb_str("NUMPOLI", 4, 0)), _recno);
CREATE INDEX IF NOT EXISTS "POLENE_POLIZA_VISIBLE" ON :"dd"."POLENE"
  (("TIPOPOLI" || :"dd".xb_str("NUMPOLI", 4, 0)), _recno) WHERE NOT _deleted;

-- Natural (record-number) order.
CREATE INDEX IF NOT EXISTS "CATCUE_VISIBLE" ON :"dd"."CATCUE" (_recno) WHERE NOT _deleted;
CREATE INDEX IF NOT EXISTS "ENEPOL_VISIBLE" ON :"dd"."ENEPOL" (_recno) WHERE NOT _deleted;
CREATE INDEX IF NOT EXISTS "POLENE_VISIBLE" ON :"dd"."POLENE" (_recno) WHERE NOT _deleted;

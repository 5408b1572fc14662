-- One index per tag on (key, record number). Each key is written exactly as
-- the client translates the tag's key expression, so that the server matches
-- the client's ORDER BY and range conditions to the index.
SET client_encoding = 'UTF8';

CREATE INDEX IF NOT EXISTS "CATCUE_NUMCUENTA" ON :"dd"."CATCUE"
  (((("CUENTA" || "SUBCUENTA") || "SSUBCUENTA") || "AUXILIAR"), _recno);

CREATE INDEX IF NOT EXISTS "CATCUE_NOMCTA" ON :"dd"."CATCUE"
  ((upper("DESCRIPCIO")), _recno);

CREATE INDEX IF NOT EXISTS "ENEPOL_POLIZA" ON :"dd"."ENEPOL"
  (("TIPOPOLI2" || :"dd".xb_str("NUMPOLI2", 4, 0)), _recno);

CREATE INDEX IF NOT EXISTS "POLENE_POLIZA" ON :"dd"."POLENE"
  (("TIPOPOLI" || :"dd".xb_str("NUMPOLI", 4, 0)), _recno);

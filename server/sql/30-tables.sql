-- The dictionary's tables and its tag catalog.
-- Every table has a record number (assigned once, never reused) and a deleted
-- mark. A character field holds exactly its width in bytes: the client pads
-- shorter values with blanks, and the CHECK refuses anything else. Numeric
-- fields default to 0; an empty date is NULL.
SET client_encoding = 'UTF8';

CREATE TABLE IF NOT EXISTS :"dd"."CATCUE" (
  _recno bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  _deleted boolean NOT NULL DEFAULT false,
  "CUENTA" varchar(4) NOT NULL DEFAULT repeat(' ', 4) CHECK (octet_length("CUENTA") = 4),
  "SUBCUENTA" varchar(4) NOT NULL DEFAULT repeat(' ', 4) CHECK (octet_length("SUBCUENTA") = 4),
  "SSUBCUENTA" varchar(4) NOT NULL DEFAULT repeat(' ', 4) CHECK (octet_length("SSUBCUENTA") = 4),
  "AUXILIAR" varchar(4) NOT NULL DEFAULT repeat(' ', 4) CHECK (octet_length("AUXILIAR") = 4),
  "DESCRIPCIO" varchar(30) NOT NULL DEFAULT repeat(' ', 30) CHECK (octet_length("DESCRIPCIO") = 30),
  "TIPO" varchar(1) NOT NULL DEFAULT repeat(' ', 1) CHECK (octet_length("TIPO") = 1),
  "SUBTIPO" numeric(2, 0) NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS :"dd"."ENEPOL" (
  _recno bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  _deleted boolean NOT NULL DEFAULT false,
  "TIPOPOLI2" varchar(3) NOT NULL DEFAULT repeat(' ', 3) CHECK (octet_length("TIPOPOLI2") = 3),
  "NUMPOLI2" numeric(5, 0) NOT NULL DEFAULT 0,
  "FECHA" date,
  "CONCEPTO" varchar(40) NOT NULL DEFAULT repeat(' ', 40) CHECK (octet_length("CONCEPTO") = 40),
  "TOTAL" numeric(14, 2) NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS :"dd"."POLENE" (
  _recno bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  _deleted boolean NOT NULL DEFAULT false,
  "TIPOPOLI" varchar(3) NOT NULL DEFAULT repeat(' ', 3) CHECK (octet_length("TIPOPOLI") = 3),
  "NUMPOLI" numeric(5, 0) NOT NULL DEFAULT 0,
  "NUMCTA" varchar(4) NOT NULL DEFAULT repeat(' ', 4) CHECK (octet_length("NUMCTA") = 4),
  "NUMSUBCTA" varchar(4) NOT NULL DEFAULT repeat(' ', 4) CHECK (octet_length("NUMSUBCTA") = 4),
  "NUMSSUBCTA" varchar(4) NOT NULL DEFAULT repeat(' ', 4) CHECK (octet_length("NUMSSUBCTA") = 4),
  "NUMAUXIL" varchar(4) NOT NULL DEFAULT repeat(' ', 4) CHECK (octet_length("NUMAUXIL") = 4),
  "DEBE" numeric(14, 2) NOT NULL DEFAULT 0,
  "HABER" numeric(14, 2) NOT NULL DEFAULT 0
);

-- The tag catalog: each tag's key in the program's expression language. The
-- client translates the key into SQL; 40-indexes.sql holds the same SQL.
CREATE TABLE IF NOT EXISTS :"dd".ais_tags (
  table_name text NOT NULL,
  tag_name text NOT NULL,
  key_expr text NOT NULL,
  PRIMARY KEY (table_name, tag_name)
);

INSERT INTO :"dd".ais_tags (table_name, tag_name, key_expr) VALUES
  ('CATCUE', 'NUMCUENTA', 'CUENTA+SUBCUENTA+SSUBCUENTA+AUXILIAR'),
  ('CATCUE', 'NOMCTA', 'UPPER(DESCRIPCIO)'),
  ('ENEPOL', 'POLIZA', 'TIPOPOLI2+STR(NUMPOLI2,4)'),
  ('POLENE', 'POLIZA', 'TIPOPOLI+STR(NUMPOLI,4)')
ON CONFLICT (table_name, tag_name) DO UPDATE SET key_expr = EXCLUDED.key_expr;

-- Helper functions of key expressions. Their results are exactly those of the
-- client's STR and DTOS, so that an index built on them orders and matches as
-- the client does.
SET client_encoding = 'UTF8';

-- STR(n, width, decimals): n rounded to decimals places, halves away from zero
-- (round on numeric), right-aligned in width with leading blanks, the minus
-- sign right before the first digit; width asterisks when it does not fit.
CREATE OR REPLACE FUNCTION :"dd".xb_str(n numeric, width integer, decimals integer)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN CASE
  WHEN length(round(n, decimals)::text) > width THEN repeat('*', width)
  ELSE lpad(round(n, decimals)::text, width)
END;

-- DTOS(d): 'YYYYMMDD', or 8 blanks for an empty date.
CREATE OR REPLACE FUNCTION :"dd".xb_dtos(d date)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN CASE
  WHEN d IS NULL THEN '        '
  ELSE to_char(d, 'YYYYMMDD')
END;

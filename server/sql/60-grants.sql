-- What the dictionary's users may do: read the tag catalog; read, add and
-- change records (a deletion is an update of the deleted mark). No DELETE,
-- TRUNCATE or DDL.
SET client_encoding = 'UTF8';

GRANT USAGE ON SCHEMA :"dd" TO ais_client;
GRANT SELECT ON :"dd".ais_tags TO ais_client;
GRANT SELECT, INSERT, UPDATE ON :"dd"."CATCUE", :"dd"."ENEPOL", :"dd"."POLENE" TO ais_client;
GRANT EXECUTE ON FUNCTION :"dd".xb_str(numeric, integer, integer), :"dd".xb_dtos(date) TO ais_client;

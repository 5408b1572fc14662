-- What the dictionary's client group <dictionary>_client may do: read the
-- tag catalog; read records, add them and change their fields and deleted
-- mark (a deletion is an update of the mark). The record number is granted
-- neither for INSERT nor for UPDATE: the server assigns it and nobody changes
-- it. No DELETE, TRUNCATE or DDL, and nothing in another dictionary.
SET client_encoding = 'UTF8';
SET ais.dictionary = :'dd';

DO $$
DECLARE
  dd text := current_setting('ais.dictionary');
  grp text := dd || '_client';
  tab text;
  cols text;
BEGIN
  -- Dictionaries used to share one group: it keeps no right here.
  IF grp <> 'ais_client' AND EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'ais_client') THEN
    EXECUTE format('REVOKE ALL ON ALL TABLES IN SCHEMA %I FROM ais_client', dd);
    EXECUTE format('REVOKE ALL ON ALL FUNCTIONS IN SCHEMA %I FROM ais_client', dd);
    EXECUTE format('REVOKE ALL ON SCHEMA %I FROM ais_client', dd);
  END IF;
  EXECUTE format('REVOKE ALL ON ALL FUNCTIONS IN SCHEMA %I FROM PUBLIC', dd);
  EXECUTE format('GRANT USAGE ON SCHEMA %I TO %I', dd, grp);
  EXECUTE format('GRANT SELECT ON %I.ais_tags TO %I', dd, grp);
  FOREACH tab IN ARRAY ARRAY['CATCUE', 'ENEPOL', 'POLENE'] LOOP
    SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) INTO cols
      FROM pg_attribute
      WHERE attrelid = format('%I.%I', dd, tab)::regclass AND attnum > 0 AND NOT attisdropped
        AND attname <> '_recno';
    -- Table-wide rights of an earlier layout would cover the record number.
    EXECUTE format('REVOKE INSERT, UPDATE ON %I.%I FROM %I', dd, tab, grp);
    EXECUTE format('GRANT SELECT ON %I.%I TO %I', dd, tab, grp);
    EXECUTE format('GRANT INSERT (%s), UPDATE (%s) ON %I.%I TO %I', cols, cols, dd, tab, grp);
  END LOOP;
  EXECUTE format('GRANT EXECUTE ON FUNCTION %I.xb_str(numeric, integer, integer), %I.xb_dtos(date),'
                 ' %I.xb_guard_record_lock() TO %I', dd, dd, dd, grp);
END
$$;

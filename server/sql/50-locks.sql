-- Nothing is written over another client's record lock. A record lock is a
-- session advisory lock on (table oid as int4, record number); every update
-- of a record (field writes and the deleted mark) first takes the same lock
-- for its transaction. It waits for another session's lock as long as the
-- writer's lock_timeout allows (the client sets a short one) and then fails
-- with lock_not_available; the writer's own session lock does not block it.
SET client_encoding = 'UTF8';

CREATE OR REPLACE FUNCTION :"dd".xb_guard_record_lock() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog
AS $$
BEGIN
  PERFORM pg_advisory_xact_lock(
    (CASE WHEN TG_RELID::bigint > 2147483647 THEN TG_RELID::bigint - 4294967296
          ELSE TG_RELID::bigint END)::int4,
    OLD._recno::int4);
  RETURN NEW;
END
$$;

CREATE OR REPLACE TRIGGER xb_guard_record_lock BEFORE UPDATE ON :"dd"."CATCUE"
  FOR EACH ROW EXECUTE FUNCTION :"dd".xb_guard_record_lock();
CREATE OR REPLACE TRIGGER xb_guard_record_lock BEFORE UPDATE ON :"dd"."ENEPOL"
  FOR EACH ROW EXECUTE FUNCTION :"dd".xb_guard_record_lock();
CREATE OR REPLACE TRIGGER xb_guard_record_lock BEFORE UPDATE ON :"dd"."POLENE"
  FOR EACH ROW EXECUTE FUNCTION :"dd".xb_guard_record_lock();

GRANT EXECUTE ON FUNCTION :"dd".xb_guard_record_lock() TO ais_client;

-- Nothing is written over another client's record lock. A record lock is a
-- session advisory lock on (table oid as int4, record number). Every update
-- of a record (field writes and the deleted mark) first checks that lock:
-- free, or held by the writer's own session, the update goes on and keeps no
-- lock of its own (so a bulk update does not fill the lock table); held by
-- another session, the update waits for it, as long as the writer's
-- lock_timeout allows (the client sets a short one), and then fails with
-- lock_not_available. A writer that took the lock after the wait keeps it
-- until its transaction ends. The client always writes under a lock of its
-- session, so no other client can take the record between check and commit.
SET client_encoding = 'UTF8';

CREATE OR REPLACE FUNCTION :"dd".xb_guard_record_lock() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog
AS $$
DECLARE
  tab int4 := (CASE WHEN TG_RELID::bigint > 2147483647 THEN TG_RELID::bigint - 4294967296
                    ELSE TG_RELID::bigint END)::int4;
  rec int4 := OLD._recno::int4;
BEGIN
  IF pg_try_advisory_lock(tab, rec) THEN
    PERFORM pg_advisory_unlock(tab, rec);
  ELSE
    PERFORM pg_advisory_xact_lock(tab, rec);
  END IF;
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

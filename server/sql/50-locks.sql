-- Nothing is written over another client's record lock. A record lock is a
-- session advisory lock on (table oid, record number), both keys taken as
-- their low 32 bits (x::bit(32)::int4), which serves every number the
-- record number column can hold; numbers 2^32 apart share a key, which only
-- makes a lock wider. Every update of a record (field writes and the deleted
-- mark) first checks that lock: free, or held by the writer's own session,
-- the update goes on and keeps no lock of its own (so a bulk update does not
-- fill the lock table); held by another session, the update waits for it,
-- as long as the writer's lock_timeout allows (the client sets a short one),
-- and then fails with lock_not_available. A writer that took the lock after
-- the wait keeps it until its transaction ends. The client always writes
-- under a lock of its session, so no other client can take the record
-- between check and commit.
--
-- Record numbers are the server's alone: no update may change one, not even
-- to a new number from the sequence.
SET client_encoding = 'UTF8';

CREATE OR REPLACE FUNCTION :"dd".xb_guard_record_lock() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog
AS $$
DECLARE
  tab int4 := TG_RELID::bigint::bit(32)::int4;
  rec int4 := OLD._recno::bit(32)::int4;
BEGIN
  IF NEW._recno IS DISTINCT FROM OLD._recno THEN
    RAISE EXCEPTION 'record numbers never change (record %)', OLD._recno
      USING ERRCODE = 'insufficient_privilege';
  END IF;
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

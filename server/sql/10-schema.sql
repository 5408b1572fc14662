-- The dictionary's schema and the client group of its users.
-- Run by psql with the variable dd set to the schema name; safe to run twice.
SET client_encoding = 'UTF8';

CREATE SCHEMA IF NOT EXISTS :"dd";

-- The dictionary's name, for the blocks below (and in the later scripts)
-- that build names from it.
SET ais.dictionary = :'dd';

-- The dictionary's client group, <dictionary>_client: its users' rights are
-- this dictionary's alone. Roles belong to the whole server, and the same
-- dictionary may be created twice at once: a concurrent creation of the
-- group is not an error.
DO $$
DECLARE
  grp text := current_setting('ais.dictionary') || '_client';
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = grp) THEN
    EXECUTE format('CREATE ROLE %I NOLOGIN', grp);
  END IF;
EXCEPTION WHEN duplicate_object OR unique_violation THEN
  NULL;
END
$$;

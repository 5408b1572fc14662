-- The dictionary's schema and the group role of its users.
-- Run by psql with the variable dd set to the schema name; safe to run twice.
SET client_encoding = 'UTF8';

CREATE SCHEMA IF NOT EXISTS :"dd";

-- Roles belong to the whole server, and several dictionaries may be created
-- at the same time: a concurrent creation of the group is not an error.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'ais_client') THEN
    CREATE ROLE ais_client NOLOGIN;
  END IF;
EXCEPTION WHEN duplicate_object OR unique_violation THEN
  NULL;
END
$$;

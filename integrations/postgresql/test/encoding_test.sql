-- Run in a LATIN1 database: the parser refuses it with a clear error.
\set ON_ERROR_STOP 1
SET client_min_messages = warning;
CREATE EXTENSION morvexa;
DO $$
BEGIN
    BEGIN
        PERFORM to_tsvector('morvexa', 'plain text');
        RAISE EXCEPTION 'a LATIN1 database was accepted';
    EXCEPTION WHEN feature_not_supported THEN
        ASSERT SQLERRM LIKE '%needs a UTF8 database%', SQLERRM;
    END;
END $$;
SELECT 'encoding check passed' AS result;

-- Indexing speed: to_tsvector over every row of the table `lines` with the
-- configurations simple, morvexa and morvexa_search, each three times in
-- turn; the fastest run of each. Run by run_tests.sh --bench FILE.
\set ON_ERROR_STOP 1
SET client_min_messages = warning;
CREATE TEMP TABLE runs (config text, seconds float8);
-- The parsers load their model on first use: not part of the timing.
SELECT length(to_tsvector('morvexa', '北京')) + length(to_tsvector('morvexa_search', '北京')) AS warm_up \g /dev/null
DO $$
DECLARE
    config text;
    started timestamptz;
    total bigint;
BEGIN
    FOR round IN 1..3 LOOP
        FOREACH config IN ARRAY ARRAY['simple', 'morvexa', 'morvexa_search'] LOOP
            started := clock_timestamp();
            EXECUTE format('SELECT sum(length(to_tsvector(%L, body))) FROM lines', config) INTO total;
            INSERT INTO runs VALUES (config, extract(epoch FROM clock_timestamp() - started));
        END LOOP;
    END LOOP;
END $$;
SELECT count(*) AS rows, sum(octet_length(body)) AS utf8_bytes FROM lines;
SELECT config, round(min(seconds)::numeric, 3) AS best_seconds,
       round(((SELECT sum(octet_length(body)) FROM lines) / min(seconds) / 1e6)::numeric, 2) AS utf8_mb_per_s,
       round(min(seconds)::numeric / (SELECT min(seconds) FROM runs WHERE config = 'simple')::numeric, 2)
           AS times_simple
  FROM runs GROUP BY config ORDER BY min(seconds);

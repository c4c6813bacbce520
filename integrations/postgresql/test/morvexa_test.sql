-- Checks of the morvexa text search parsers against a running server. Every
-- check raises an error when it fails; run with psql -v ON_ERROR_STOP=1.
\set ON_ERROR_STOP 1
SET client_min_messages = warning;
CREATE EXTENSION morvexa;

-- Token types come from the first letter of the tag.
DO $$
BEGIN
    ASSERT (SELECT count(*) FROM ts_token_type('morvexa') WHERE alias IN ('n', 'v', 'a', 'part', 'blank')) = 5,
        'token types n, v, a, part and blank expected';
    ASSERT (SELECT description FROM ts_token_type('morvexa') WHERE alias = 'n') = 'Noun';
END $$;

-- Tokens point into the original text: the parse gives back every byte, in
-- order, and the default mode has no parts.
DO $$
DECLARE
    sentence text := '清华大学的学生在北京参观了新开的科技馆。 Morvexa  test';
BEGIN
    ASSERT (SELECT string_agg(token, '' ORDER BY ordinality)
              FROM ts_parse('morvexa', sentence) WITH ORDINALITY) = sentence,
        'default-mode tokens must rebuild the text exactly';
    ASSERT NOT EXISTS (SELECT 1 FROM ts_parse('morvexa', sentence) p
                         JOIN ts_token_type('morvexa') t ON t.tokid = p.tokid WHERE t.alias = 'part');
    ASSERT EXISTS (SELECT 1 FROM ts_parse('morvexa', sentence) p
                     JOIN ts_token_type('morvexa') t ON t.tokid = p.tokid
                    WHERE t.alias = 'n' AND p.token = '学生');
END $$;

-- to_tsvector, to_tsquery and the search mode's parts of long words.
DO $$
DECLARE
    sentence text := '清华大学的学生在北京参观了新开的科技馆。';
BEGIN
    ASSERT to_tsvector('morvexa', sentence) @@ to_tsquery('morvexa', '清华大学');
    ASSERT to_tsvector('morvexa', sentence) @@ to_tsquery('morvexa', '北京 & 学生');
    ASSERT NOT to_tsvector('morvexa', sentence) @@ to_tsquery('morvexa', '上海');
    -- 大学 is only inside 清华大学: the default mode does not find it, search mode does.
    ASSERT NOT to_tsvector('morvexa', sentence) @@ plainto_tsquery('simple', '大学');
    ASSERT to_tsvector('morvexa_search', sentence) @@ plainto_tsquery('simple', '大学');
    ASSERT to_tsvector('morvexa_search', sentence) @@ plainto_tsquery('simple', '清华');
    -- A search-mode query of the long word matches its own token sequence.
    ASSERT to_tsvector('morvexa_search', sentence) @@ to_tsquery('morvexa_search', '清华大学');
    ASSERT to_tsvector('morvexa_search', '中华人民共和国成立于1949年。')
           @@ plainto_tsquery('simple', '人民');
    -- Function words and punctuation are not indexed.
    ASSERT NOT to_tsvector('morvexa', sentence) @@ plainto_tsquery('simple', '的');
    -- The mapping is the user's: drop nouns, and 学生 is gone.
    CREATE TEXT SEARCH CONFIGURATION morvexa_verbs (COPY = morvexa);
    ALTER TEXT SEARCH CONFIGURATION morvexa_verbs DROP MAPPING FOR n;
    ASSERT NOT to_tsvector('morvexa_verbs', sentence) @@ plainto_tsquery('simple', '学生');
    ASSERT to_tsvector('morvexa_verbs', sentence) @@ plainto_tsquery('simple', '参观');
END $$;

-- ts_rank: two mentions rank above one.
DO $$
BEGIN
    ASSERT ts_rank(to_tsvector('morvexa', '北京很大。我们在北京学习。'), to_tsquery('morvexa', '北京'))
         > ts_rank(to_tsvector('morvexa', '我们在北京学习历史。'), to_tsquery('morvexa', '北京'));
END $$;

-- ts_headline marks whole words and keeps the text; in search mode a long
-- word appears once even though its parts are tokens too.
DO $$
DECLARE
    sentence text := '清华大学的学生在北京参观了新开的科技馆。';
    headline text;
BEGIN
    headline := ts_headline('morvexa', sentence, to_tsquery('morvexa', '北京'));
    ASSERT headline = '清华大学的学生在<b>北京</b>参观了新开的科技馆。', headline;
    headline := ts_headline('morvexa_search', sentence, to_tsquery('morvexa_search', '学生'));
    ASSERT replace(replace(headline, '<b>', ''), '</b>', '') = sentence, headline;
    ASSERT position('<b>学生</b>' IN headline) > 0, headline;
END $$;

-- A table of a few thousand rows with a GIN index.
CREATE TABLE docs (id int PRIMARY KEY, body text, tsv tsvector, tsv_search tsvector);
INSERT INTO docs (id, body)
SELECT i,
       (ARRAY['我们', '他们', '学生们', '老师'])[1 + i % 4] || '在' ||
       (ARRAY['北京', '上海', '天津', '广州', '南京'])[1 + i % 5] || '学习' ||
       (ARRAY['历史', '数学', '物理', '化学', '音乐', '美术', '体育'])[1 + i % 7] || '。' ||
       CASE WHEN i % 10 = 0 THEN '清华大学很有名。' ELSE '' END
  FROM generate_series(1, 3000) AS i;
UPDATE docs SET tsv = to_tsvector('morvexa', body), tsv_search = to_tsvector('morvexa_search', body);
CREATE INDEX docs_tsv ON docs USING gin (tsv);
CREATE INDEX docs_tsv_search ON docs USING gin (tsv_search);
ANALYZE docs;
SET enable_seqscan = off;
DO $$
DECLARE
    plan text := '';
    line text;
BEGIN
    FOR line IN EXECUTE 'EXPLAIN SELECT id FROM docs WHERE tsv @@ to_tsquery(''morvexa'', ''上海'')' LOOP
        plan := plan || line || E'\n';
    END LOOP;
    ASSERT position('docs_tsv' IN plan) > 0, 'the GIN index is not used: ' || plan;
    ASSERT (SELECT count(*) FROM docs WHERE tsv @@ to_tsquery('morvexa', '上海')) = 600;
    ASSERT (SELECT count(*) FROM docs WHERE tsv @@ to_tsquery('morvexa', '上海 & 数学'))
         = (SELECT count(*) FROM generate_series(1, 3000) i WHERE i % 5 = 1 AND i % 7 = 1);
    ASSERT (SELECT count(*) FROM docs WHERE tsv @@ to_tsquery('morvexa', '北京 | 天津')) = 1200;
    ASSERT (SELECT count(*) FROM docs WHERE tsv @@ to_tsquery('morvexa', '清华大学')) = 300;
    ASSERT (SELECT count(*) FROM docs WHERE tsv @@ plainto_tsquery('simple', '大学')) = 0;
    ASSERT (SELECT count(*) FROM docs WHERE tsv_search @@ plainto_tsquery('simple', '大学')) = 300;
    ASSERT (SELECT count(*) FROM docs WHERE tsv @@ to_tsquery('morvexa', '巴黎')) = 0;
END $$;
RESET enable_seqscan;

-- Bad input: the empty string, and a 10 MB document.
DO $$
DECLARE
    big text := repeat('清华大学的学生在北京参观了新开的科技馆。', 175000);
BEGIN
    ASSERT to_tsvector('morvexa', '') = ''::tsvector;
    ASSERT to_tsvector('morvexa_search', '') = ''::tsvector;
    ASSERT octet_length(big) > 10000000;
    ASSERT to_tsvector('morvexa', big) @@ to_tsquery('morvexa', '科技馆');
    ASSERT to_tsvector('morvexa_search', big) @@ plainto_tsquery('simple', '大学');
END $$;

-- User words: a new word is one token once it is added.
DO $$
BEGIN
    ASSERT NOT to_tsvector('morvexa', '这个云帆网很好用。') @@ plainto_tsquery('simple', '云帆网');
    PERFORM morvexa_add_user_word('云帆网', 'nz');
    ASSERT to_tsvector('morvexa', '这个云帆网很好用。') @@ plainto_tsquery('simple', '云帆网');
    -- Reloading the model leaves a working parser.
    PERFORM morvexa_reload();
    ASSERT to_tsvector('morvexa', '我们在北京学习历史。') @@ to_tsquery('morvexa', '北京');
END $$;

-- A model directory that does not exist is reported; the installed model
-- comes back with the setting.
DO $$
BEGIN
    PERFORM set_config('morvexa.model', '/nonexistent/morvexa-model', true);
    BEGIN
        PERFORM to_tsvector('morvexa', '北京');
        RAISE EXCEPTION 'a missing model directory was accepted';
    EXCEPTION WHEN config_file_error THEN
        NULL;
    END;
    PERFORM set_config('morvexa.model', '', true);
    ASSERT to_tsvector('morvexa', '我们在北京学习历史。') @@ to_tsquery('morvexa', '北京');
END $$;

SELECT 'morvexa checks passed' AS result;

-- Chinese text search parsers "morvexa" (best segmentation) and
-- "morvexa_search" (also the dictionary parts of long words), with
-- configurations of the same names.
\echo Use "CREATE EXTENSION morvexa" to load this file. \quit

CREATE FUNCTION morvexa_start(internal, int4) RETURNS internal
    AS 'MODULE_PATHNAME' LANGUAGE C STRICT;
CREATE FUNCTION morvexa_search_start(internal, int4) RETURNS internal
    AS 'MODULE_PATHNAME' LANGUAGE C STRICT;
CREATE FUNCTION morvexa_nexttoken(internal, internal, internal) RETURNS internal
    AS 'MODULE_PATHNAME' LANGUAGE C STRICT;
CREATE FUNCTION morvexa_end(internal) RETURNS void
    AS 'MODULE_PATHNAME' LANGUAGE C STRICT;
CREATE FUNCTION morvexa_lextype(internal) RETURNS internal
    AS 'MODULE_PATHNAME' LANGUAGE C STRICT;

CREATE TEXT SEARCH PARSER morvexa (
    START = morvexa_start,
    GETTOKEN = morvexa_nexttoken,
    END = morvexa_end,
    LEXTYPES = morvexa_lextype,
    HEADLINE = pg_catalog.prsd_headline
);
CREATE TEXT SEARCH PARSER morvexa_search (
    START = morvexa_search_start,
    GETTOKEN = morvexa_nexttoken,
    END = morvexa_end,
    LEXTYPES = morvexa_lextype,
    HEADLINE = pg_catalog.prsd_headline
);

-- Content words and strings are indexed as they are (lower-cased by the
-- simple dictionary); function words (p c u y), punctuation (w) and blanks
-- are not. Add or drop classes with ALTER TEXT SEARCH CONFIGURATION.
CREATE TEXT SEARCH CONFIGURATION morvexa (PARSER = morvexa);
ALTER TEXT SEARCH CONFIGURATION morvexa ADD MAPPING
    FOR n, v, a, d, m, q, r, t, s, f, b, z, e, o, h, k, i, l, j, g, x WITH simple;
CREATE TEXT SEARCH CONFIGURATION morvexa_search (PARSER = morvexa_search);
ALTER TEXT SEARCH CONFIGURATION morvexa_search ADD MAPPING
    FOR n, v, a, d, m, q, r, t, s, f, b, z, e, o, h, k, i, l, j, g, x, part WITH simple;

-- A user word for this backend's model (tag 'n' when omitted). For every
-- backend, list the words in the file named by morvexa.user_dict.
CREATE FUNCTION morvexa_add_user_word(word text, tag text DEFAULT 'n') RETURNS void
    AS 'MODULE_PATHNAME' LANGUAGE C CALLED ON NULL INPUT VOLATILE;
-- Loads this backend's model again (morvexa.model, morvexa.user_dict).
CREATE FUNCTION morvexa_reload() RETURNS void
    AS 'MODULE_PATHNAME' LANGUAGE C VOLATILE;
REVOKE ALL ON FUNCTION morvexa_reload() FROM PUBLIC;

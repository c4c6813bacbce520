/* Text-search parsers "morvexa" and "morvexa_search" for PostgreSQL.
 *
 * Each backend loads one model, the first time it parses (quietly; the
 * directory comes from morvexa.model, by default the model installed under
 * the share directory). Tokens point into the parsed text itself with their
 * exact byte lengths; bytes no word covers come back as blank tokens, so
 * the default headline function rebuilds the original text. */
#include "postgres.h"

#include "fmgr.h"
#include "mb/pg_wchar.h"
#include "miscadmin.h"
#include "tsearch/ts_public.h"
#include "utils/builtins.h"
#include "utils/guc.h"

#include "morvexa_tokens.h"

PG_MODULE_MAGIC;

/* Token type ids. The default headline function (prsd_headline) gives some
 * ids a meaning of its own: 4, 5, 6 and 12 are left out of the headline
 * text, 21 is replaced by a space, 23 is white space. Words therefore never
 * use those ids; the parts of long words use 5, so a headline shows each
 * long word once, and white space uses 23. */
#define MORVEXA_PART_ID 5
#define MORVEXA_BLANK_ID 23

typedef struct TokenType {
    int id;
    char letter; /* first letter of the tag; 0 for the two special types */
    const char *alias;
    const char *description;
} TokenType;

static const TokenType tokenTypes[] = {
    {1, 'n', "n", "Noun"},
    {2, 'v', "v", "Verb"},
    {3, 'a', "a", "Adjective"},
    {MORVEXA_PART_ID, 0, "part", "Dictionary word inside a longer word (search mode)"},
    {7, 'd', "d", "Adverb"},
    {8, 'm', "m", "Numeral"},
    {9, 'q', "q", "Measure word"},
    {10, 'r', "r", "Pronoun"},
    {13, 't', "t", "Time word"},
    {14, 's', "s", "Place word"},
    {15, 'f', "f", "Direction word"},
    {16, 'b', "b", "Distinguishing word"},
    {17, 'z', "z", "Descriptive word"},
    {18, 'p', "p", "Preposition"},
    {19, 'c', "c", "Conjunction"},
    {20, 'u', "u", "Auxiliary"},
    {MORVEXA_BLANK_ID, 0, "blank", "White space and uncovered text"},
    {24, 'y', "y", "Modal particle"},
    {25, 'e', "e", "Interjection"},
    {26, 'o', "o", "Onomatopoeia"},
    {27, 'h', "h", "Prefix"},
    {28, 'k', "k", "Suffix"},
    {29, 'i', "i", "Idiom"},
    {30, 'l', "l", "Fixed expression"},
    {31, 'j', "j", "Abbreviation"},
    {32, 'g', "g", "Morpheme"},
    {33, 'x', "x", "Other word or string"},
    {34, 'w', "w", "Punctuation"},
};
#define TOKEN_TYPE_COUNT ((int) (sizeof(tokenTypes) / sizeof(tokenTypes[0])))
#define OTHER_WORD_ID 33

typedef struct ParserState {
    const char *text;
    size_t length;
    MorvexaToken *tokens;
    long count;
    long next;
    size_t covered; /* end of the text already handed out as words or blanks */
} ParserState;

static char *modelDirSetting = NULL;
static char *userDictSetting = NULL;
static MorvexaSession *session = NULL;

void _PG_init(void);

void
_PG_init(void)
{
    DefineCustomStringVariable("morvexa.model",
                               "Directory of the morvexa model (holds Configure.xml).",
                               "Empty: the model installed in the share directory.",
                               &modelDirSetting, "", PGC_SUSET, 0, NULL, NULL, NULL);
    DefineCustomStringVariable("morvexa.user_dict",
                               "User dictionary file loaded with the model in every backend.",
                               "Lines \"word [freq] [tag]\". Empty: none.",
                               &userDictSetting, "", PGC_SUSET, 0, NULL, NULL, NULL);
    MarkGUCPrefixReserved("morvexa");
}

static void
ModelDirectory(char *out, size_t outLen)
{
    if (modelDirSetting != NULL && modelDirSetting[0] != '\0')
        snprintf(out, outLen, "%s", modelDirSetting);
    else
    {
        char share[MAXPGPATH];

        get_share_path(my_exec_path, share);
        snprintf(out, outLen, "%s/morvexa", share);
    }
}

/* The backend's session for the configured model directory, loaded on first
 * use and again when the setting names another directory. */
static MorvexaSession *
Session(void)
{
    char dir[MAXPGPATH];
    char err[512];

    ModelDirectory(dir, sizeof(dir));
    if (session != NULL && strcmp(morvexa_session_model_dir(session), dir) == 0)
        return session;
    if (session != NULL)
    {
        morvexa_session_close(session);
        session = NULL;
    }
    err[0] = '\0';
    session = morvexa_session_open(dir, err, sizeof(err));
    if (session == NULL)
        ereport(ERROR,
                (errcode(ERRCODE_CONFIG_FILE_ERROR),
                 errmsg("could not load the morvexa model from \"%s\": %s", dir, err),
                 errhint("Set morvexa.model to a model directory holding Configure.xml.")));
    if (userDictSetting != NULL && userDictSetting[0] != '\0'
        && morvexa_session_load_user_dict(session, userDictSetting, err, sizeof(err)) < 0)
        ereport(WARNING,
                (errmsg("could not load the morvexa user dictionary \"%s\": %s",
                        userDictSetting, err)));
    return session;
}

static void
RequireUtf8(void)
{
    if (GetDatabaseEncoding() != PG_UTF8)
        ereport(ERROR,
                (errcode(ERRCODE_FEATURE_NOT_SUPPORTED),
                 errmsg("the morvexa text search parser needs a UTF8 database"),
                 errdetail("The database encoding is %s.", GetDatabaseEncodingName())));
}

static int
WordTypeId(char letter)
{
    int i;

    for (i = 0; i < TOKEN_TYPE_COUNT; i++)
        if (tokenTypes[i].letter != 0 && tokenTypes[i].letter == letter)
            return tokenTypes[i].id;
    return OTHER_WORD_ID;
}

static ParserState *
StartParse(char *input, int length, bool searchMode)
{
    ParserState *state = palloc0(sizeof(ParserState));
    const MorvexaToken *tokens = NULL;
    char err[512];
    long count;

    RequireUtf8();
    state->text = input;
    state->length = length > 0 ? (size_t) length : 0;
    if (state->length == 0)
        return state;
    err[0] = '\0';
    count = morvexa_session_tokens(Session(), input, state->length, searchMode ? 1 : 0,
                                   &tokens, err, sizeof(err));
    if (count < 0)
        ereport(ERROR,
                (errcode(ERRCODE_INTERNAL_ERROR),
                 errmsg("morvexa could not analyse the text: %s", err)));
    if (count > 0)
    {
        state->tokens = MemoryContextAllocHuge(CurrentMemoryContext,
                                               (Size) count * sizeof(MorvexaToken));
        memcpy(state->tokens, tokens, (Size) count * sizeof(MorvexaToken));
    }
    state->count = count;
    return state;
}

PG_FUNCTION_INFO_V1(morvexa_start);
Datum
morvexa_start(PG_FUNCTION_ARGS)
{
    PG_RETURN_POINTER(StartParse((char *) PG_GETARG_POINTER(0), PG_GETARG_INT32(1), false));
}

PG_FUNCTION_INFO_V1(morvexa_search_start);
Datum
morvexa_search_start(PG_FUNCTION_ARGS)
{
    PG_RETURN_POINTER(StartParse((char *) PG_GETARG_POINTER(0), PG_GETARG_INT32(1), true));
}

/* Hands out the next token: a blank for text before the next word that no
 * word covers, else the word or part itself. */
PG_FUNCTION_INFO_V1(morvexa_nexttoken);
Datum
morvexa_nexttoken(PG_FUNCTION_ARGS)
{
    ParserState *state = (ParserState *) PG_GETARG_POINTER(0);
    char **tokenText = (char **) PG_GETARG_POINTER(1);
    int *tokenLength = (int *) PG_GETARG_POINTER(2);
    const MorvexaToken *token;
    size_t end;

    if (state->next >= state->count)
    {
        if (state->covered >= state->length)
            PG_RETURN_INT32(0);
        *tokenText = (char *) state->text + state->covered;
        *tokenLength = (int) (state->length - state->covered);
        state->covered = state->length;
        PG_RETURN_INT32(MORVEXA_BLANK_ID);
    }
    token = &state->tokens[state->next];
    if (token->role != MORVEXA_TOKEN_PART && token->byteStart > state->covered)
    {
        *tokenText = (char *) state->text + state->covered;
        *tokenLength = (int) (token->byteStart - state->covered);
        state->covered = token->byteStart;
        PG_RETURN_INT32(MORVEXA_BLANK_ID);
    }
    state->next++;
    *tokenText = (char *) state->text + token->byteStart;
    *tokenLength = (int) token->byteLen;
    end = token->byteStart + token->byteLen;
    if (token->role != MORVEXA_TOKEN_PART && end > state->covered)
        state->covered = end;
    switch (token->role)
    {
        case MORVEXA_TOKEN_PART:
            PG_RETURN_INT32(MORVEXA_PART_ID);
        case MORVEXA_TOKEN_SPACE:
            PG_RETURN_INT32(MORVEXA_BLANK_ID);
        case MORVEXA_TOKEN_PUNCT:
            PG_RETURN_INT32(WordTypeId('w'));
        default:
            PG_RETURN_INT32(WordTypeId(token->tagLetter));
    }
}

PG_FUNCTION_INFO_V1(morvexa_end);
Datum
morvexa_end(PG_FUNCTION_ARGS)
{
    ParserState *state = (ParserState *) PG_GETARG_POINTER(0);

    if (state->tokens != NULL)
        pfree(state->tokens);
    pfree(state);
    PG_RETURN_VOID();
}

PG_FUNCTION_INFO_V1(morvexa_lextype);
Datum
morvexa_lextype(PG_FUNCTION_ARGS)
{
    LexDescr *descr = palloc(sizeof(LexDescr) * (TOKEN_TYPE_COUNT + 1));
    int i;

    for (i = 0; i < TOKEN_TYPE_COUNT; i++)
    {
        descr[i].lexid = tokenTypes[i].id;
        descr[i].alias = pstrdup(tokenTypes[i].alias);
        descr[i].descr = pstrdup(tokenTypes[i].description);
    }
    descr[TOKEN_TYPE_COUNT].lexid = 0;
    PG_RETURN_POINTER(descr);
}

/* morvexa_add_user_word(word, tag): a user word for this backend's model. */
PG_FUNCTION_INFO_V1(morvexa_add_user_word);
Datum
morvexa_add_user_word(PG_FUNCTION_ARGS)
{
    char *word = text_to_cstring(PG_GETARG_TEXT_PP(0));
    char *tag = PG_ARGISNULL(1) ? NULL : text_to_cstring(PG_GETARG_TEXT_PP(1));
    char err[512];

    RequireUtf8();
    if (word[0] == '\0')
        ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                        errmsg("a morvexa user word cannot be empty")));
    err[0] = '\0';
    if (morvexa_session_add_user_word(Session(), word, tag, err, sizeof(err)) < 0)
        ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                        errmsg("could not add the morvexa user word \"%s\": %s", word, err)));
    PG_RETURN_VOID();
}

/* morvexa_reload(): drops this backend's model; the next parse loads it
 * again with morvexa.model and morvexa.user_dict as they are then. */
PG_FUNCTION_INFO_V1(morvexa_reload);
Datum
morvexa_reload(PG_FUNCTION_ARGS)
{
    if (session != NULL)
    {
        morvexa_session_close(session);
        session = NULL;
    }
    (void) Session();
    PG_RETURN_VOID();
}

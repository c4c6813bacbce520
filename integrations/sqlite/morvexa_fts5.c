/* SQLite FTS5 tokenizer "morvexa", a loadable extension.
 *
 *   SELECT load_extension('.../morvexa_fts5');
 *   CREATE VIRTUAL TABLE t USING fts5(body, tokenize='morvexa');
 *   CREATE VIRTUAL TABLE s USING fts5(body, tokenize='morvexa search');
 *
 * Options: "search" also indexes the dictionary parts of long words (each at
 * a position of its own, so highlight() can mark a part); "model DIR" names
 * the model directory (default: the one this extension was built with).
 * Documents and queries are tokenised the same way. Every token carries its
 * exact byte span in the original text, so highlight() and snippet() mark
 * whole words; ASCII letters are folded to lower case; white space and
 * punctuation are not indexed. */
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include <stdlib.h>
#include <string.h>

#include "morvexa_tokens.h"

#ifndef MORVEXA_DEFAULT_MODEL
#define MORVEXA_DEFAULT_MODEL "/usr/share/morvexa"
#endif

typedef struct MorvexaTokenizer {
    MorvexaSession *session;
    int searchMode;
    char *folded;        /* lower-cased copy of the current token */
    size_t foldedCapacity;
} MorvexaTokenizer;

static void
TokenizerDelete(Fts5Tokenizer *handle)
{
    MorvexaTokenizer *tokenizer = (MorvexaTokenizer *) handle;

    if (tokenizer == NULL)
        return;
    morvexa_session_close(tokenizer->session);
    free(tokenizer->folded);
    free(tokenizer);
}

static int
TokenizerCreate(void *context, const char **args, int argCount, Fts5Tokenizer **out)
{
    const char *modelDir = MORVEXA_DEFAULT_MODEL;
    MorvexaTokenizer *tokenizer;
    char err[512];
    int i;

    (void) context;
    *out = NULL;
    tokenizer = calloc(1, sizeof(MorvexaTokenizer));
    if (tokenizer == NULL)
        return SQLITE_NOMEM;
    for (i = 0; i < argCount; i++)
    {
        if (strcmp(args[i], "search") == 0)
            tokenizer->searchMode = 1;
        else if (strcmp(args[i], "model") == 0 && i + 1 < argCount)
            modelDir = args[++i];
        else
        {
            free(tokenizer);
            return SQLITE_ERROR; /* unknown option */
        }
    }
    err[0] = '\0';
    tokenizer->session = morvexa_session_open(modelDir, err, sizeof(err));
    if (tokenizer->session == NULL)
    {
        sqlite3_log(SQLITE_ERROR, "morvexa: cannot load the model from %s: %s", modelDir, err);
        free(tokenizer);
        return SQLITE_ERROR;
    }
    *out = (Fts5Tokenizer *) tokenizer;
    return SQLITE_OK;
}

/* Lower-cases the ASCII letters of text[0..length) into the tokenizer's
 * buffer; other bytes are kept. NULL when the buffer cannot grow. */
static const char *
Fold(MorvexaTokenizer *tokenizer, const char *text, size_t length)
{
    size_t i;

    if (length > tokenizer->foldedCapacity)
    {
        char *grown = realloc(tokenizer->folded, length);

        if (grown == NULL)
            return NULL;
        tokenizer->folded = grown;
        tokenizer->foldedCapacity = length;
    }
    for (i = 0; i < length; i++)
    {
        char c = text[i];

        tokenizer->folded[i] = (c >= 'A' && c <= 'Z') ? (char) (c - 'A' + 'a') : c;
    }
    return tokenizer->folded;
}

static int
Tokenize(Fts5Tokenizer *handle, void *context, int flags, const char *text, int length,
         int (*onToken)(void *, int, const char *, int, int, int))
{
    MorvexaTokenizer *tokenizer = (MorvexaTokenizer *) handle;
    const MorvexaToken *tokens = NULL;
    char err[512];
    long count;
    long i;

    (void) flags;
    if (text == NULL || length <= 0)
        return SQLITE_OK;
    err[0] = '\0';
    count = morvexa_session_tokens(tokenizer->session, text, (size_t) length,
                                   tokenizer->searchMode, &tokens, err, sizeof(err));
    if (count < 0)
    {
        sqlite3_log(SQLITE_ERROR, "morvexa: cannot analyse a text: %s", err);
        return SQLITE_ERROR;
    }
    for (i = 0; i < count; i++)
    {
        const MorvexaToken *token = &tokens[i];
        const char *folded;
        int rc;

        if (token->role == MORVEXA_TOKEN_SPACE || token->role == MORVEXA_TOKEN_PUNCT)
            continue;
        folded = Fold(tokenizer, text + token->byteStart, token->byteLen);
        if (folded == NULL)
            return SQLITE_NOMEM;
        rc = onToken(context, 0, folded, (int) token->byteLen, (int) token->byteStart,
                     (int) (token->byteStart + token->byteLen));
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

/* The fts5_api of the database, or NULL when FTS5 is not there. */
static fts5_api *
Fts5Api(sqlite3 *db)
{
    fts5_api *api = NULL;
    sqlite3_stmt *statement = NULL;

    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &statement, NULL) != SQLITE_OK)
        return NULL;
    sqlite3_bind_pointer(statement, 1, (void *) &api, "fts5_api_ptr", NULL);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
    return api;
}

#ifdef _WIN32
__declspec(dllexport)
#endif
int
sqlite3_morvexafts_init(sqlite3 *db, char **errorMessage, const sqlite3_api_routines *routines)
{
    fts5_tokenizer methods = {TokenizerCreate, TokenizerDelete, Tokenize};
    fts5_api *api;

    SQLITE_EXTENSION_INIT2(routines);
    api = Fts5Api(db);
    if (api == NULL)
    {
        *errorMessage = sqlite3_mprintf("morvexa: this SQLite has no FTS5");
        return SQLITE_ERROR;
    }
    return api->xCreateTokenizer(api, "morvexa", NULL, &methods, NULL);
}

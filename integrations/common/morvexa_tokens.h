/* Plain C view of the morvexa C++ API for the database integrations.
 *
 * A session holds one loaded model and one analyser. Nothing here throws,
 * prints or allocates through the host's allocator: failures come back as a
 * return value and a message in the caller's buffer, so a database server
 * can report them its own way. Texts are UTF-8; offsets count bytes of the
 * text given. */
#ifndef MORVEXA_INTEGRATIONS_TOKENS_H
#define MORVEXA_INTEGRATIONS_TOKENS_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum MorvexaTokenRole {
    MORVEXA_TOKEN_WORD = 0,   /* a word of the best path */
    MORVEXA_TOKEN_PART = 1,   /* search mode: a dictionary part inside a longer word */
    MORVEXA_TOKEN_SPACE = 2,  /* white space */
    MORVEXA_TOKEN_PUNCT = 3   /* punctuation */
} MorvexaTokenRole;

typedef struct MorvexaToken {
    size_t byteStart;   /* offset of the token in the analysed text */
    size_t byteLen;     /* its length in bytes, never 0 */
    char tagLetter;     /* first letter of the tag, lower-case ASCII; 'x' when unknown */
    int role;           /* a MorvexaTokenRole */
} MorvexaToken;

typedef struct MorvexaSession MorvexaSession;

/* Loads the model of `modelDir` (the directory holding Configure.xml).
 * NULL on failure, with a message in err[0..errLen). */
MorvexaSession* morvexa_session_open(const char* modelDir, char* err, size_t errLen);
void morvexa_session_close(MorvexaSession* session);
/* The directory the session was opened with. */
const char* morvexa_session_model_dir(const MorvexaSession* session);

/* Tokens of utf8[0..len) in text order (by start, then length); with
 * searchMode != 0 the parts of long words are added. Returns the number of
 * tokens and points *tokens at an array owned by the session, valid until
 * its next call; -1 on failure with a message in err. Empty text gives 0. */
long morvexa_session_tokens(MorvexaSession* session, const char* utf8, size_t len, int searchMode,
                            const MorvexaToken** tokens, char* err, size_t errLen);

/* Adds (or replaces) a user word with its tag ("n" when tag is NULL or
 * empty). 0 on success, -1 with a message. */
int morvexa_session_add_user_word(MorvexaSession* session, const char* word, const char* tag,
                                  char* err, size_t errLen);
/* Loads a user dictionary file ("word [freq] [tag]" lines). Returns the
 * number of words taken in, -1 with a message when the file is unreadable. */
long morvexa_session_load_user_dict(MorvexaSession* session, const char* path, char* err,
                                    size_t errLen);

#ifdef __cplusplus
}
#endif

#endif

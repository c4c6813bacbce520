/*
 * Morvexa: Chinese lexical analysis (word segmentation and part-of-speech
 * tagging) over GBK text.
 *
 * Usage: MORVEXA_Init(base) once, then any analysis call, then MORVEXA_Exit().
 * All texts are GBK, zero-terminated; every offset and length counts bytes.
 * The C functions share one engine and must not be called concurrently; use
 * one CMORVEXA30 instance per thread for concurrent analysis.
 */
#ifndef MORVEXA_H
#define MORVEXA_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#if defined(MORVEXA_BUILDING)
#define MORVEXA_API __attribute__((visibility("default")))
#else
#define MORVEXA_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One analysed word (or keyword): 32 bytes, little-endian. */
typedef struct WordResult {
    int32_t start;     /* byte offset from the start of the analysed text */
    int32_t length;    /* length in bytes */
    char    tag[8];    /* tag name, zero-terminated, zero-padded */
    int32_t tagIndex;  /* tag code in the current tag set; 255 for an unknown user tag */
    int32_t wordId;    /* core dictionary id; -1 for user words and placeholders */
    int32_t kind;      /* 0 ordinary, 1 user-dictionary word, 2 marked word (person name, field word) */
    int32_t weight;    /* keyword weight (keyword extraction only) */
} WordResult;

#ifdef __cplusplus
static_assert(sizeof(WordResult) == 32, "WordResult must be 32 bytes");
static_assert(offsetof(WordResult, start) == 0, "layout");
static_assert(offsetof(WordResult, length) == 4, "layout");
static_assert(offsetof(WordResult, tag) == 8, "layout");
static_assert(offsetof(WordResult, tagIndex) == 16, "layout");
static_assert(offsetof(WordResult, wordId) == 20, "layout");
static_assert(offsetof(WordResult, kind) == 24, "layout");
static_assert(offsetof(WordResult, weight) == 28, "layout");
#else
_Static_assert(sizeof(WordResult) == 32, "WordResult must be 32 bytes");
#endif

/* Initialise from a base directory holding Configure.xml (null: the current
 * working directory). True on success, also when already initialised. */
MORVEXA_API bool MORVEXA_Init(const char* path);
/* Release everything. Always true; may be called again. */
MORVEXA_API bool MORVEXA_Exit(void);

/* Segments (tagged != 0: and tags) a text. Every word is followed by "/",
 * its tag name and a space. The string belongs to the library and is valid
 * until the next MORVEXA_ParagraphProcess or MORVEXA_FileProcess. Null text
 * gives "". Null when not initialised. */
MORVEXA_API const char* MORVEXA_ParagraphProcess(const char* text, int tagged);
/* Analyses a text into records (tags always computed) and keeps the text for
 * MORVEXA_KeyWord and MORVEXA_FingerPrint. *count receives the number of
 * records; the array belongs to the library and is valid until the next
 * record analysis. Null (and *count 0) when not initialised. */
MORVEXA_API const WordResult* MORVEXA_ParagraphProcessA(const char* text, int* count);
/* The same analysis; returns the number of records (0 when not initialised),
 * to be fetched with MORVEXA_ParagraphProcessAW. */
MORVEXA_API int MORVEXA_GetParagraphProcessAWordCount(const char* text);
/* Copies the current records into the caller's array of `count` records,
 * only when count equals the current record count and is positive. The
 * weight field of the caller's records is not written. */
MORVEXA_API void MORVEXA_ParagraphProcessAW(int count, WordResult* records);
/* Analyses the source text file line by line into the result file.
 * 1000000.0 on success; 0.0 when either file cannot be opened or the
 * library is not initialised, and, without creating or emptying the result
 * file, when the source is a directory or the result is the source itself
 * (under any name or link; the run log says so). */
MORVEXA_API double MORVEXA_FileProcess(const char* source, const char* result, int tagged);
/* Reserved: reads neither argument. 1.0 when initialised, else 0.0. */
MORVEXA_API double MORVEXA_FileProcessEx(const void* a, const void* b);

/* User dictionary. The dictionary is shared by the main engine and by the
 * engines of instances built while it exists; its file is "UserDict.pdat" in
 * the data directory. These functions may run while instances analyse on
 * other threads: each analysis sees the dictionary as it was when it began. */

/* Replaces the user dictionary with the words of a text file (one
 * "word [tag]" per line; a line over 3071 bytes is skipped, and the run log
 * gives its number) and saves it. Returns the number of words taken in;
 * 0 when the file yields no word or the dictionary cannot be saved, in which
 * case the current dictionary stays in place. */
MORVEXA_API int MORVEXA_ImportUserDict(const char* path);
/* Adds one "word [tag]" line (no tag: "n"; a tag over 7 bytes is refused),
 * creating an empty dictionary for the main engine first when there is none.
 * 1 whenever a dictionary exists (whether or not the line was taken); 0 for a
 * null line or when not initialised. */
MORVEXA_API int MORVEXA_AddUserWord(const char* line);
/* Deletes a word; returns its user word id, or -1 when it is not a current
 * user word, there is no dictionary, the word is null or the library is not
 * initialised. */
MORVEXA_API int MORVEXA_DelUsrWord(const char* word);
/* Writes the user dictionary to its file, atomically: a save that fails
 * leaves the previous file as it was. 1 saved; 0 when there is none, when
 * it has never issued a word id (it is then dropped) or when the file cannot
 * be written (the dictionary is kept). */
MORVEXA_API int MORVEXA_SaveTheUsrDic(void);

/* Keywords of the text of the last MORVEXA_ParagraphProcessA or
 * MORVEXA_GetParagraphProcessAWordCount: one record per distinct word, the
 * weight field set, heaviest first. `keywords` must hold as many records as
 * that analysis produced; *count receives the number written (left as it was
 * when the analysis produced no record). 1 done; 0 with a null argument or
 * when not initialised. */
MORVEXA_API int MORVEXA_KeyWord(WordResult* keywords, int* count);
/* A 32-bit fingerprint of the last analysed text computed from its keywords;
 * 0 when there is none (no record analysis yet, no records, not initialised). */
MORVEXA_API int MORVEXA_FingerPrint(void);
/* Chooses the tag set (0..3) of the main engine's output. 1 done; 0 for any
 * other number or when not initialised. Instances keep tag set 0. */
MORVEXA_API int MORVEXA_SetPOSmap(int number);

#ifdef __cplusplus
}

/* One analysis engine per instance, over the models loaded by MORVEXA_Init;
 * instances may analyse on different threads at the same time, and may be
 * constructed, destroyed and used while one other thread calls the C functions
 * above (but not MORVEXA_Init or MORVEXA_Exit). Construct them after
 * MORVEXA_Init and destroy them before MORVEXA_Exit. An instance built before
 * initialisation has no engine and analyses nothing. */
class MORVEXA_API CMORVEXA30 {
public:
    /* Builds an engine and registers it in the first free slot of the
     * engine table (which grows five slots at a time). */
    CMORVEXA30();
    /* Releases the slot; its engine is destroyed when no other instance
     * refers to it. */
    ~CMORVEXA30();
    /* Makes this instance refer to the other's slot (both then analyse with
     * one engine, so they must not be used on two threads at once); releases
     * the slot this instance referred to before. */
    CMORVEXA30& operator=(const CMORVEXA30& other);
    /* Copying would let two instances release one slot twice. */
    CMORVEXA30(const CMORVEXA30&) = delete;

    /* Analyses a text file line by line into a result file. True whenever the
     * instance has an engine, even when a file cannot be opened; false when
     * the library is not initialised or the instance has no engine, and when
     * the result is the source itself (refused, as MORVEXA_FileProcess does). */
    bool FileProcess(const char* source, const char* result, int tagged);
    /* Segments (tagged != 0: and tags) a text with this instance's engine.
     * The string belongs to the engine and is valid until its next analysis.
     * Null when the library is not initialised or the instance has no engine. */
    const char* ParagraphProcess(const char* text, int tagged);

private:
    int32_t slot; /* index in the engine table; -1: no engine */
};
#endif

#endif /* MORVEXA_H */

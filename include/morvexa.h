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
 * library is not initialised. */
MORVEXA_API double MORVEXA_FileProcess(const char* source, const char* result, int tagged);
/* Reserved: reads neither argument. 1.0 when initialised, else 0.0. */
MORVEXA_API double MORVEXA_FileProcessEx(const void* a, const void* b);

#ifdef __cplusplus
}
#endif

#endif /* MORVEXA_H */

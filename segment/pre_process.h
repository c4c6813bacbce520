// Pre-processing of one sentence: cuts the next sentence off a GBK text,
// splits it into atoms and builds the word lattice over them.
#ifndef MORVEXA_SEGMENT_PRE_PROCESS_H
#define MORVEXA_SEGMENT_PRE_PROCESS_H

#include <cstdint>
#include <vector>

#include "segment/reserved_words.h"
#include "segment/word_item.h"

namespace morvexa {

class CCharset;
class CPDAT;

// Longest text analysed as one sentence, in bytes. A longer sentence (one
// without an end, such as a huge line) is analysed as several sentences of at
// most this many bytes, each cut before the character that would cross the
// limit, so that the working memory of one sentence stays bounded. File
// analysis cuts its lines into pieces by the same rule.
constexpr int32_t kMaxSentenceBytes = 10239;

// Reads the character at the start of the zero-terminated GBK `text` as
// ReadCharCodeZ (lexicon/char_code.h) does, except at the ends. Returns its
// code and stores its byte length in `length`: end of text: -1, length 0; a
// byte 0x01-0x7F: the byte, length 1; a lead byte followed by the terminating
// zero: the byte as a signed 8-bit value (negative), length 1; otherwise
// first * 256 + second, length 2.
int32_t GetCharCode(const char* text, int32_t& length);


// The lattice's rule for where dictionary words may start: an atom with the
// given word id and mark byte starts none when it is a placeholder (a number
// that did not stay a plain numeral run, a time, a string) or of a class that
// starts no word (punctuation, sentence ends, inner marks, dashes, line
// ends). A numeral run that stayed a number starts words ("一个"). The
// trainer counts multi-atom words under the same rule.
bool StartsNoWord(int32_t wordId, uint8_t mark, const SpecialWordIds& ids);

class CPreProcess {
public:
    // Non-owning references; both must outlive the pre-processor. `ids` are
    // the special word ids of coreDict (copied).
    CPreProcess(const CCharset& charset, const CPDAT& coreDict, const SpecialWordIds& ids);
    virtual ~CPreProcess();
    CPreProcess(const CPreProcess&) = delete;
    CPreProcess& operator=(const CPreProcess&) = delete;

    // Builds the atoms and the word lattice of the next sentence of `text`
    // (zero-terminated, at least one byte before the zero) and returns the
    // position just past that sentence. The lattice stays valid until the next
    // call; its offsets are relative to `text`.
    const char* BuildLattice(const char* text);

    // Cuts the next sentence off `text` and fills atoms/atomCount: the
    // sentence-begin item, the atoms in text order, the sentence-end item.
    // A sentence ends after its first class-2 or class-28 atom, at the end
    // of the text, or before the character that would make it longer than
    // kMaxSentenceBytes. Returns the position just past the sentence.
    const char* Atomize(const char* text);

    // True when a word of `length` bytes starting at atom i (1 .. atomCount-2)
    // ends exactly where one of the atoms i+1 .. atomCount-1 ends.
    bool EndsAtAtomBoundary(int32_t i, int32_t length) const;

    // The last sentence's atoms and lattice, read by the driver and passed to
    // CSegment::BestPath. Owned here; valid until the next BuildLattice.
    // columns[c] (0 <= c < columnCount) holds columnSizes[c] items starting at
    // byte c - 1 (column 0: the sentence-begin item, column columnCount - 1:
    // the sentence-end item), or is null with size 0.
    WordItem* atoms = nullptr;
    int32_t atomCount = 0;
    WordItem** columns = nullptr;
    int32_t columnCount = 0;
    int32_t* columnSizes = nullptr;

private:
    void BuildColumns(const char* text);

    const CCharset& charset;
    const CPDAT& coreDict;
    const SpecialWordIds ids;

    // Prefix-search results, kept across sentences (CPDAT enlarges them).
    int32_t* matchIds = nullptr;
    int32_t* matchLengths = nullptr;
    int32_t matchCapacity = 0;

    // Storage behind the public fields, reused from sentence to sentence:
    // the atoms, every column's items back to back, the column table.
    std::vector<WordItem> atomStore;
    std::vector<WordItem> itemStore;
    std::vector<WordItem*> columnStore;
    std::vector<int32_t> sizeStore;
    std::vector<uint8_t> startsWords;  // per atom: may start a dictionary word
};

}  // namespace morvexa

#endif

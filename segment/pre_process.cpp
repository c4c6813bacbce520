#include "segment/pre_process.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "lexicon/char_code.h"
#include "lexicon/charset.h"
#include "lexicon/model_contract.h"
#include "lexicon/pdat.h"
#include "segment/reserved_words.h"
#include "segment/text_predicates.h"

namespace morvexa {
namespace {

constexpr int32_t kInitialMatchCapacity = 10;

// 月份: a month unit followed by 份 is taken in as a whole.
const char kMonthWord[] = "\xD4\xC2\xB7\xDD";

struct CharInfo {
    int32_t code;
    int32_t length;  // 0 at the end of the text
    int32_t cls;     // -1 at the end of the text and for a trailing lead byte
};

// Reads characters of one sentence's text; the terminating zero and a
// character that would end past `limit` read as the end of the text. The text's length is never
// measured up front: a paragraph is cut into many sentences, and measuring
// the rest of it for each one would cost time quadratic in its length.
// Positions advance by character lengths, so they never pass the zero.
class TextReader {
public:
    TextReader(const char* text, int32_t limit, const CCharset& charset)
        : text_(text), limit_(limit), charset_(charset) {}

    CharInfo At(int32_t p) const {
        if (p >= limit_) return {-1, 0, -1};
        CharInfo ch;
        ch.code = GetCharCode(text_ + p, ch.length);
        if (ch.length == 0 || ch.length > limit_ - p) return {-1, 0, -1};
        ch.cls = charset_.ClassOf(static_cast<uint32_t>(ch.code));
        return ch;
    }
    int32_t Limit() const { return limit_; }
    const char* Text() const { return text_; }

private:
    const char* text_;
    int32_t limit_;
    const CCharset& charset_;
};

bool IsId(int32_t wordId, int32_t specialId) { return specialId >= 0 && wordId == specialId; }

// Runs give characters back and take them in by their actual byte length, so
// a table that puts a two-byte-only class on an ASCII character still yields
// atoms of at least one character that never run past the text.

// True when the magnitude character at p begins a dictionary word whose
// second character is an ordinary (class 0) character: a unit such as 千瓦,
// 千伏 or 千克 after 220, which the corpus writes apart from the number.
bool BeginsUnitWord(const TextReader& reader, const CPDAT& dict, int32_t p) {
    const CharInfo first = reader.At(p);
    const CharInfo second = reader.At(p + first.length);
    if (first.length == 0 || second.length == 0 || second.cls != kClassPlain) return false;
    int32_t id = -1;
    const int32_t length = dict.LongestMatch(reader.Text() + p, &id);
    return length >= first.length + second.length && p + length <= reader.Limit();
}

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Length of an ASCII thousands group at p (",234" in 1,234,567): a comma and
// three digits that no further digit follows, after one to three digits
// that follow no letter or dot; 0 when there is none.
int32_t ThousandsGroup(const TextReader& reader, int32_t p) {
    const char* t = reader.Text();
    if (p + 4 > reader.Limit() || t[p] != ',') return 0;
    for (int32_t k = 1; k <= 3; ++k) {
        if (!IsAsciiDigit(t[p + k])) return 0;
    }
    if (p + 4 < reader.Limit() && IsAsciiDigit(t[p + 4])) return 0;
    int32_t digits = 0;
    while (p - digits > 0 && IsAsciiDigit(t[p - digits - 1])) ++digits;
    if (digits < 1 || digits > 3) return 0;
    const int32_t before = p - digits - 1;
    if (before >= 0 && (t[before] == '.' || (t[before] != ',' && reader.At(before).cls == kClassLetter))) return 0;
    return 4;
}

// Digit run from p (just past the first character, of class c0). Returns the
// run's end; `letter` tells whether a class-8 letter was taken in. A
// magnitude character joins the run (３００万) unless it begins a unit word.
int32_t ScanDigitRun(const TextReader& reader, const CPDAT& dict, int32_t p, int32_t c0, bool& letter) {
    letter = false;
    CharInfo ch = reader.At(p);
    if (ch.length == 0) return p;
    for (;;) {
        const int32_t c = ch.cls;
        // ASCII and full-width digits never share a run.
        if ((c == kClassDigit && c0 == kClassFullWidthDigit) ||
            (c == kClassFullWidthDigit && c0 == kClassDigit)) {
            break;
        }
        if (c0 == kClassDigit && !letter) {
            if (const int32_t group = ThousandsGroup(reader, p)) {
                p += group;
                ch = reader.At(p);
                continue;
            }
        }
        bool take = c == kClassSign || c == kClassDigit || c == kClassFullWidthDigit ||
                    c == kClassInnerMark || c == kClassDash;
        if (c == kClassLetter) {
            take = true;
            letter = true;
        } else if ((c == kClassMagnitude || c == kClassBoundMagnitude) && !letter) {
            take = !BeginsUnitWord(reader, dict, p);
        }
        if (!take) break;
        p += ch.length;
        const CharInfo following = reader.At(p);
        if (c == kClassBoundMagnitude && following.cls == kClassMagnitudeStop) {
            p -= ch.length;  // a class-11 character before class 12 is no digit
            break;
        }
        ch = following;
    }
    return p;
}

bool TakenIntoNumeralRun(int32_t c) {
    return c == kClassInnerMark || c == kClassDash || c == kClassNumeral || c == kClassMagnitude ||
           c == kClassBoundMagnitude || c == kClassNumeralFiller || c == kClassFillerTimeUnit ||
           c == kClassFraction;
}

// Numeral run from p (just past the first character, of class c0). Returns
// the run's end; `pure` stays true when the run is a plain number.
int32_t ScanNumeralRun(const TextReader& reader, int32_t p, int32_t c0, bool& pure) {
    pure = true;
    int32_t last = c0;
    int32_t lastLength = 0;
    CharInfo ch = reader.At(p);
    while (ch.length > 0 && TakenIntoNumeralRun(ch.cls)) {
        last = ch.cls;
        lastLength = ch.length;
        p += ch.length;
        ch = reader.At(p);
        if (last == kClassFraction) {
            if (ch.cls != kClassFractionOf) return p - lastLength;  // 分 only before 之
            p += ch.length;
            ch = reader.At(p);
            continue;
        }
        if (last == kClassBoundMagnitude && ch.cls == kClassMagnitudeStop) return p - lastLength;
        if (last == kClassInnerMark || ch.cls == kClassDash) pure = false;
    }
    // A filler is never the run's last character.
    if (last == kClassNumeralFiller || last == kClassFillerTimeUnit) p -= lastLength;
    return p;
}

bool IsTimeUnit(int32_t c) {
    return c == kClassFillerTimeUnit || c == kClassFraction || c == kClassDateUnit ||
           c == kClassTimeUnit || c == kClassBoundTimeUnit;
}

bool StartsWith(const char* text, const char* prefix) {
    for (; *prefix != 0; ++text, ++prefix) {
        if (*text != *prefix) return false;  // also stops at the text's zero
    }
    return true;
}

// A time or year unit directly after the number atom: joined to it, making a
// time atom.
void JoinUnit(const TextReader& reader, const SpecialWordIds& ids, WordItem& atom) {
    const char* text = reader.Text();
    const int32_t end = atom.end;
    const CharInfo unit = reader.At(end);
    const int32_t f = unit.cls;
    if (IsTimeUnit(f)) {
        if (!IsSmallNumber(text + atom.start, atom.end - atom.start)) return;
        const int32_t after = end + unit.length;
        const int32_t g = after >= reader.Limit() ? 0 : reader.At(after).cls;
        if ((f == kClassBoundTimeUnit && g == kClassMinuteStop) ||
            (f == kClassFraction && (g == kClassMinuteStop || g == kClassFractionStop))) {
            return;
        }
        atom.wordId = ids.timeWord;
        atom.end = after;
        if (StartsWith(text + end, kMonthWord)) atom.end = end + 4;
    } else if (f == kClassYear) {
        const int32_t after = end + unit.length;
        if (after < reader.Limit() && reader.At(after).cls == kClassYearStop) return;
        if (IsYearNumber(text + atom.start, atom.end - atom.start)) {
            atom.end = after;
            atom.wordId = ids.timeWord;
        }
    }
}

WordItem SentenceBeginItem(const SpecialWordIds& ids) {
    WordItem item;
    item.wordId = ids.sentenceBegin;
    item.start = 0;
    item.end = 0;
    item.mark = kMarkSentenceBegin;
    return item;
}

WordItem SentenceEndItem(const SpecialWordIds& ids, int32_t length) {
    WordItem item;
    item.wordId = ids.sentenceEnd;
    item.start = length;
    item.end = length;
    item.mark = kMarkSentenceEnd;
    return item;
}

}  // namespace

int32_t GetCharCode(const char* text, int32_t& length) {
    if (text[0] == '\0') {
        length = 0;
        return -1;
    }
    uint32_t width = 0;
    const uint32_t code = ReadCharCodeZ(text, width);
    length = static_cast<int32_t>(width);
    // Unlike the dictionary's reading, a lead byte left alone is negative, so
    // it has no character class and is never taken for a character 0x80-0xFF.
    if (width == 1 && code >= 0x80) return static_cast<int8_t>(code);
    return static_cast<int32_t>(code);
}

bool StartsNoWord(int32_t wordId, uint8_t mark, const SpecialWordIds& ids) {
    return (IsId(wordId, ids.number) && mark != kMarkNumber) || IsId(wordId, ids.timeWord) ||
           IsId(wordId, ids.stringWord) || IsWordlessClass(mark);
}

CPreProcess::CPreProcess(const CCharset& charsetTable, const CPDAT& dictionary,
                         const SpecialWordIds& specialIds)
    : charset(charsetTable),
      coreDict(dictionary),
      ids(specialIds) {
    // Both arrays or neither: a failed second allocation must not leak the first.
    std::unique_ptr<int32_t[]> idBuffer(new int32_t[kInitialMatchCapacity]());
    std::unique_ptr<int32_t[]> lengthBuffer(new int32_t[kInitialMatchCapacity]());
    matchIds = idBuffer.release();
    matchLengths = lengthBuffer.release();
    matchCapacity = kInitialMatchCapacity;
}

CPreProcess::~CPreProcess() {
    delete[] matchIds;
    delete[] matchLengths;
}

const char* CPreProcess::Atomize(const char* text) {
    const TextReader reader(text, kMaxSentenceBytes, charset);

    atomStore.clear();
    atomStore.push_back(SentenceBeginItem(ids));
    bool stop = false;
    bool doubleOpen = false;
    bool singleOpen = false;
    int32_t pos = 0;

    // The full-width form of an ASCII mark stands for it in the dictionary.
    auto fullWidthId = [&](const CharInfo& ch, int32_t singleId) {
        char form[3];
        if (ch.code > 0 && ch.code < 0x80 && ToFullWidthPunct(static_cast<char>(ch.code), form)) {
            return coreDict.Lookup(form);
        }
        return singleId;
    };

    while (!stop) {
        const CharInfo ch = reader.At(pos);
        if (ch.length == 0) break;
        WordItem atom;
        atom.wordId = coreDict.SingleCharId(static_cast<uint32_t>(ch.code));
        atom.start = pos;
        atom.end = pos + ch.length;
        atom.mark = static_cast<uint8_t>(ch.cls & 0xFF);
        const int32_t c0 = ch.cls;

        switch (c0) {
        case kClassPunctuation:
        case kClassInnerMark:
            if (ch.code == '"') {
                atom.wordId = doubleOpen ? ids.closeDoubleQuote : ids.openDoubleQuote;
                doubleOpen = !doubleOpen;
            } else if (ch.code == '\'') {
                atom.wordId = singleOpen ? ids.closeSingleQuote : ids.openSingleQuote;
                singleOpen = !singleOpen;
            } else {
                atom.wordId = fullWidthId(ch, atom.wordId);
            }
            break;
        case kClassSentenceEnd:
            stop = true;
            atom.wordId = fullWidthId(ch, atom.wordId);
            break;
        case kClassDash: {
            int32_t p = atom.end;
            for (CharInfo next = reader.At(p); next.cls == kClassDash; next = reader.At(p)) {
                p += next.length;
            }
            atom.end = p;
            atom.wordId = ids.dash;
            break;
        }
        case kClassSign:
        case kClassDigit:
        case kClassFullWidthDigit: {
            bool letter = false;
            atom.end = ScanDigitRun(reader, coreDict, atom.end, c0, letter);
            if (letter) {
                atom.mark = kMarkString;
                atom.wordId = ids.stringWord;
            } else {
                atom.wordId = ids.number;
            }
            break;
        }
        case kClassNumberSign:
            atom.wordId = ids.number;
            break;
        case kClassLetter: {
            int32_t p = atom.end;
            for (CharInfo next = reader.At(p);; next = reader.At(p)) {
                const int32_t c = next.cls;
                const bool inRun = c == kClassInnerMark || c == kClassDash || c == kClassSign ||
                                   c == kClassDigit || c == kClassLetter ||
                                   c == kClassFullWidthDigit;
                if (!inRun) break;
                p += next.length;
            }
            atom.end = p;
            atom.wordId = ids.stringWord;
            break;
        }
        case kClassNumeral:
        case kClassMagnitude:
        case kClassBoundMagnitude: {
            if (c0 == kClassBoundMagnitude && reader.At(atom.end).cls == kClassMagnitudeStop) break;
            bool pure = true;
            atom.end = ScanNumeralRun(reader, atom.end, c0, pure);
            if (pure) {
                atom.wordId = ids.number;
                atom.mark = kMarkNumber;
            } else {
                atom.wordId = ids.timeWord;
            }
            break;
        }
        case kClassApproximate: {
            int32_t last = kClassApproximate;
            int32_t p = atom.end;
            for (CharInfo next = reader.At(p); next.cls == kClassMagnitude ||
                                               next.cls == kClassBoundMagnitude ||
                                               next.cls == kClassApproximate;
                 next = reader.At(p)) {
                last = next.cls;
                p += next.length;
            }
            if (last != kClassApproximate) {
                atom.end = p;
                atom.wordId = ids.number;
            }
            break;
        }
        case kClassLineEnd:
            stop = true;
            atom.wordId = ids.sentenceEnd;
            break;
        default:
            break;
        }

        atomStore.push_back(atom);
        WordItem* current = &atomStore.back();
        if (IsId(current->wordId, ids.number)) {
            const size_t i = atomStore.size() - 1;
            WordItem& previous = atomStore[i - 1];
            if (i >= 2 && (previous.mark == kClassOrdinalPrefix || previous.mark == kClassPrefix)) {
                // A number right after a prefix joins it; the prefix's mark stays.
                previous.end = current->end;
                previous.wordId = ids.number;
                atomStore.pop_back();
                current = &atomStore.back();
            } else {
                JoinUnit(reader, ids, *current);
            }
        }
        if (IsId(current->wordId, ids.number) || IsId(current->wordId, ids.timeWord)) {
            const int32_t wordId = coreDict.LookupN(
                text + current->start, static_cast<uint32_t>(current->end - current->start));
            if (wordId >= 0) current->wordId = wordId;
        }
        pos = current->end;
    }

    atomStore.push_back(SentenceEndItem(ids, pos));
    atoms = atomStore.data();
    atomCount = static_cast<int32_t>(atomStore.size());
    return text + pos;
}

bool CPreProcess::EndsAtAtomBoundary(int32_t i, int32_t length) const {
    const int32_t target = atoms[i].start + length;
    int32_t j = i + 1;
    while (j < atomCount && atoms[j].end < target) ++j;
    return j < atomCount && atoms[j].end == target;
}

const char* CPreProcess::BuildLattice(const char* text) {
    const char* next = Atomize(text);
    BuildColumns(text);
    return next;
}

void CPreProcess::BuildColumns(const char* text) {
    const WordItem& endItem = atoms[atomCount - 1];
    const int32_t sentenceLength = endItem.start;
    columnCount = sentenceLength + 2;
    columnStore.assign(static_cast<size_t>(columnCount), nullptr);
    sizeStore.assign(static_cast<size_t>(columnCount), 0);
    itemStore.clear();

    // Which atoms may start a dictionary word, decided once for both loops.
    startsWords.resize(static_cast<size_t>(atomCount));
    for (int32_t i = 1; i <= atomCount - 2; ++i) {
        const bool startsWord = !StartsNoWord(atoms[i].wordId, atoms[i].mark, ids);
        startsWords[static_cast<size_t>(i)] = startsWord;
        if (startsWord) coreDict.PrefetchPrefixes(text + atoms[i].start);  // the walks below then overlap
    }
    itemStore.push_back(atoms[0]);
    sizeStore[0] = 1;
    for (int32_t i = 1; i <= atomCount - 2; ++i) {
        const WordItem& atom = atoms[i];
        int32_t& size = sizeStore[static_cast<size_t>(atom.start) + 1];
        itemStore.push_back(atom);
        size = 1;

        if (!startsWords[static_cast<size_t>(i)]) continue;

        uint32_t count = 0;
        coreDict.AllPrefixes(text + atom.start, matchIds, matchLengths, matchCapacity, count,
                             atom.end - atom.start);
        for (uint32_t j = 0; j < count; ++j) {
            const int32_t length = matchLengths[j];
            if (!EndsAtAtomBoundary(i, length)) continue;
            WordItem word;
            word.wordId = matchIds[j];
            word.start = atom.start;
            word.end = atom.start + length;
            word.mark = atom.mark;
            itemStore.push_back(word);
            ++size;
        }
    }
    itemStore.push_back(endItem);
    sizeStore[static_cast<size_t>(sentenceLength) + 1] = 1;

    // Items were stored column by column in increasing column order.
    size_t offset = 0;
    for (size_t c = 0; c < static_cast<size_t>(columnCount); ++c) {
        if (sizeStore[c] == 0) continue;
        columnStore[c] = itemStore.data() + offset;
        offset += static_cast<size_t>(sizeStore[c]);
    }
    columns = columnStore.data();
    columnSizes = sizeStore.data();
}

}  // namespace morvexa

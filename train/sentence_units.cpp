/*
 * Cuts a paragraph into engine sentences of atoms with the pre-processor, then matches each
 * sentence's atoms against the gold words to build units with an id, a tag and a gold index. A
 * gold word whose start and end fall on atom boundaries becomes one unit: a single atom, or a
 * dictionary word of several atoms. Elsewhere, atoms become units one by one until the gold and
 * atom boundaries agree again. When a vocabulary set is passed, the needed word texts are gathered
 * instead of looked up.
 */
#include "train/sentence_units.h"

#include <unordered_map>
#include <unordered_set>

#include "lexicon/pdat.h"
#include "segment/pre_process.h"
#include "segment/word_item.h"
#include "train/tag_design.h"

namespace morvexa {
namespace {

// Placeholder ids get fixed tags; any other id keeps `fallback`, the tag of the gold word it lies
// in.
uint8_t PlaceholderTag(int32_t id, const SpecialWordIds& ids, uint8_t fallback) {
    if (id == ids.number) return kTagNumeral;
    if (id == ids.timeWord) return kTagTime;
    if (id == ids.dash) return kTagDash;
    if (id == ids.openDoubleQuote || id == ids.openSingleQuote) return kTagOpenQuote;
    if (id == ids.closeDoubleQuote || id == ids.closeSingleQuote) return kTagCloseQuote;
    return fallback;
}

}  // namespace

std::vector<std::vector<AtomSpan>> AtomizeParagraph(CPreProcess& pre, const std::string& text) {
    std::vector<std::vector<AtomSpan>> out;
    const char* base = text.c_str();
    const char* p = base;
    while (*p != '\0') {
        const char* next = pre.Atomize(p);
        // Atom offsets are relative to the sentence start `p`, so adding this offset makes them
        // paragraph offsets.
        const int offset = static_cast<int>(p - base);
        std::vector<AtomSpan> atoms;
        // The first and last atom items of each sentence are left out.
        for (int32_t i = 1; i + 1 < pre.atomCount; ++i) {
            const WordItem& a = pre.atoms[i];
            atoms.push_back({offset + a.start, offset + a.end, a.wordId, a.mark});
        }
        out.push_back(std::move(atoms));
        // Stops if Atomize does not move forward, which keeps the loop from spinning.
        if (next <= p) break;
        p = next;
    }
    return out;
}

std::vector<Unit> SentenceUnits(const CorpusParagraph& p, const std::string& text,
                                const GoldView& g, const std::vector<AtomSpan>& atoms,
                                const UnitDictionary& ctx, std::set<std::string>* vocabulary) {
    std::vector<Unit> units;
    if (atoms.empty()) return units;
    const int sEnd = atoms.back().end;
    std::unordered_map<int, size_t> atomAt;  // start byte -> atom index
    std::unordered_set<int> atomEnds;
    for (size_t i = 0; i < atoms.size(); ++i) {
        atomAt[atoms[i].start] = i;
        atomEnds.insert(atoms[i].end);
    }
    auto goldCode = [&](int word) {
        return CodeForCorpusWord(p.words[word].text, p.words[word].tag);
    };
    // One atom as a unit of its own; `wordTag` is the tag of the gold word
    // it belongs to.
    auto atomUnit = [&](const AtomSpan& a, uint8_t wordTag, int gold, bool wholeWord) {
        Unit u;
        u.id = a.id;
        u.start = a.start;
        u.end = a.end;
        u.gold = wholeWord ? gold : -1;
        u.tag = PlaceholderTag(a.id, ctx.ids, wordTag);
        // A string atom takes the gold tag only when it is the whole gold word; as a piece it is
        // tagged kTagString.
        if (a.id == ctx.ids.stringWord) u.tag = wholeWord ? wordTag : kTagString;
        if (vocabulary != nullptr) {
            const std::string atomText = text.substr(a.start, a.end - a.start);
            const bool number = a.id == ctx.ids.number, time = a.id == ctx.ids.timeWord;
            const SpecialWordIds& ids = ctx.ids;
            const bool special = a.id == ids.stringWord || a.id == ids.dash ||
                                 a.id == ids.openDoubleQuote || a.id == ids.closeDoubleQuote ||
                                 a.id == ids.openSingleQuote || a.id == ids.closeSingleQuote;
            // An atom whose id's text differs from its own text is already covered by that id, so
            // its text is not added to the vocabulary.
            const bool mapped = a.id >= 0 && !number && !time && !special &&
                                (*ctx.wordText)[a.id] != atomText;
            // A number or time atom stays a placeholder when the corpus tags it
            // as one; otherwise its own text becomes a word (the atom rules then
            // give it that word's id).
            bool keepPlaceholder =
                (number && wordTag == kTagNumeral) || (time && wordTag == kTagTime);
            // A number or time atom that is only a piece of a longer gold word always stays a
            // placeholder.
            if (!wholeWord && (number || time)) keepPlaceholder = true;
            if (!special && !mapped && !keepPlaceholder) vocabulary->insert(atomText);
        }
        units.push_back(u);
    };
    int pos = atoms.front().start;
    while (pos < sEnd) {
        const int gw = g.wordAt[pos];
        const bool goldStart = g.starts[gw] == pos;
        const int gEnd = g.ends[gw];
        // For example, a gold word over bytes 0..6 with atoms [0,2) [2,4) [4,6) passes, because 6
        // is an atom end. If the gold word ended at byte 5, control would go to the atom-by-atom
        // loop below.
        if (goldStart && gEnd <= sEnd && atomEnds.count(gEnd) != 0) {
            // The gold word covers whole atoms.
            const size_t first = atomAt[pos];
            size_t last = first;
            while (atoms[last].end < gEnd) ++last;
            const uint8_t tag = goldCode(gw);
            if (first == last) {
                atomUnit(atoms[first], tag, gw, true);
            } else {
                const std::string word = p.words[gw].text;
                int32_t id = -1;
                // When StartsNoWord holds for the first atom, id stays -1 and the word is emitted
                // as separate atoms.
                if (!StartsNoWord(atoms[first].id, atoms[first].mark, ctx.ids)) {
                    if (vocabulary != nullptr) {
                        vocabulary->insert(word);
                        // In the first pass, 0 only marks that the word was taken; the unit's id
                        // is set to -1 below.
                        id = 0;
                    } else {
                        id = ctx.dict->Lookup(word.c_str());
                    }
                }
                if (id >= 0) {
                    Unit u;
                    u.id = vocabulary != nullptr ? -1 : id;
                    u.tag = tag;
                    u.gold = gw;
                    u.start = pos;
                    u.end = gEnd;
                    units.push_back(u);
                } else {
                    // Pieces keep the whole word's tag but have gold -1, so the role view treats
                    // them as plain units.
                    for (size_t a = first; a <= last; ++a) atomUnit(atoms[a], tag, gw, false);
                }
            }
            pos = gEnd;
            continue;
        }
        // Gold and atom boundaries disagree: take atoms up to the next place
        // where both agree (or the sentence ends).
        do {
            const AtomSpan& a = atoms[atomAt[pos]];
            // Each atom is tagged with the gold word covering its first byte. The do-while takes
            // at least one atom even when pos already lies on a gold boundary.
            atomUnit(a, goldCode(g.wordAt[a.start]), -1, false);
            pos = a.end;
        } while (pos < sEnd && !g.isBoundary[pos]);
    }
    return units;
}

}  // namespace morvexa

/*
 * Turns corpus paragraphs into the raw counts a model is built from. Each paragraph's text is
 * atomized into sentences by one pre-processor shared across all paragraphs. Each sentence becomes
 * units framed by sentence-begin and sentence-end items, and these feed word, pair, tag and
 * transition counts. The same units then go through the role view for name roles, and the tally
 * records totals along the way.
 */
#include "train/counting.h"

#include "lexicon/model_contract.h"
#include "lexicon/pdat.h"
#include "segment/pre_process.h"

namespace morvexa {
namespace {

// Adds the words, pairs, tags and tag transitions of one sentence's units.
void CountUnits(const std::vector<Unit>& units, ModelCounts* counts) {
    // Units with a negative id still take part in tag transitions but add no word or pair count.
    // Ids must be below the wordCount that sized the vectors.
    for (size_t i = 0; i < units.size(); ++i) {
        const Unit& u = units[i];
        if (u.id >= 0) {
            counts->unigram[u.id] += 1;
            counts->tagCounts[u.id][u.tag] += 1;
        }
        if (i + 1 < units.size()) {
            const Unit& v = units[i + 1];
            counts->tagTransitions[u.tag * kTagCount + v.tag] += 1;
            if (u.id >= 0 && v.id >= 0) {
                // Worked example: ids 3 and 7 give the key 3<<32 | 7 = 12884901895. Packing both
                // ids into one 64-bit key lets a single hash map hold every pair.
                counts->bigram[(static_cast<uint64_t>(u.id) << 32) | static_cast<uint32_t>(v.id)] += 1;
            }
        }
    }
}

}  // namespace

ModelCounts CountCorpus(const std::vector<const CorpusParagraph*>& paragraphs,
                        const CCharset& charset, const UnitDictionary& dict, size_t wordCount,
                        const std::set<std::string>& foreignCharacters,
                        const WordStatistics& statistics, CorpusTally* tally) {
    // Vectors are sized before counting because CountUnits and CountRoles index them directly,
    // without bounds growth.
    ModelCounts counts;
    counts.unigram.assign(wordCount, 0);
    counts.tagCounts.resize(wordCount);
    counts.roleCounts.resize(wordCount);
    counts.tagTransitions.assign(kTagCount * kTagCount, 0);
    counts.roleTransitions.assign(kRoleCount * kRoleCount, 0);
    CPreProcess pre(charset, *dict.dict, dict.ids);
    for (const CorpusParagraph* p : paragraphs) {
        ++tally->paragraphs;
        tally->corpusWords += static_cast<int64_t>(p->words.size());
        const std::string text = ParagraphText(*p);
        const GoldView g = MakeGoldView(*p, text.size(), &foreignCharacters, &statistics);
        for (const auto& atoms : AtomizeParagraph(pre, text)) {
            std::vector<Unit> units = SentenceUnits(*p, text, g, atoms, dict, nullptr);
            Unit begin, end;
            begin.id = dict.ids.sentenceBegin;
            begin.tag = kTagBegin;
            end.id = dict.ids.sentenceEnd;
            end.tag = kTagEnd;
            // The framing items make transitions out of the begin tag and into the end tag part of
            // the counts.
            units.insert(units.begin(), begin);
            units.push_back(end);
            ++tally->engineSentences;
            // Minus 2 leaves the two framing items out of the word total.
            tally->engineWords += static_cast<int64_t>(units.size()) - 2;
            CountUnits(units, &counts);
            // Snapshot taken before SentenceRoles so that the difference afterwards is the names
            // split in this sentence alone. For example, 5 before and 7 after adds 2.
            const int64_t persons = tally->names.givenNames + tally->names.foreignNames;
            const RoleSequence roles = SentenceRoles(units, *p, g, *dict.dict, &tally->names);
            CountRoles(roles, &counts.roleCounts, &counts.roleTransitions);
            // A split person name is a word of the person-name placeholder.
            const int64_t split = tally->names.givenNames + tally->names.foreignNames - persons;
            if (split > 0) counts.tagCounts[dict.ids.personName][kTagPerson] += split;
        }
    }
    return counts;
}

}  // namespace morvexa

/*
 * Builds the word lists for the core dictionary. BootWords gives the first-pass dictionary: the
 * fixed words plus corpus unit words such as magnitude-then-ordinary pairs. CollectVocabulary
 * reads the corpus under that dictionary and collects several sets into one vocabulary set:
 * sentence units, name characters, missing GB2312 characters, supplementary words and accepted
 * list words. A shared `fixed` set keeps the fixed words at the head of the id order and out of
 * every later addition.
 */
#include "train/vocabulary.h"

#include <iterator>

#include "lexicon/model_contract.h"
#include "segment/pre_process.h"
#include "tools/encoding.h"
#include "train/tag_design.h"

namespace morvexa {

const char* const kWhiteSpaceWords[3] = {" ", "\t", "\xA1\xA1"};

namespace {

// The full-width marks that the atom rules look up for ASCII punctuation:
// 。，；：？！％／（）｛＋｝［］＝
const char* const kFullWidthMarks[] = {
    "\xA1\xA3", "\xA3\xAC", "\xA3\xBB", "\xA3\xBA", "\xA3\xBF", "\xA3\xA1",
    "\xA3\xA5", "\xA3\xAF", "\xA3\xA8", "\xA3\xA9", "\xA3\xFB", "\xA3\xAB",
    "\xA3\xFD", "\xA3\xDB", "\xA3\xDD", "\xA3\xBD"};

// Every GB2312 Chinese character (class kClassPlain) that is not yet a word.
std::set<std::string> MissingChineseCharacters(const std::vector<uint8_t>& classes,
                                               const std::set<std::string>& vocabulary,
                                               const std::set<std::string>& fixed) {
    std::set<std::string> missing;
    // Walks the GB2312 Chinese rows, 72 lead bytes by 94 trail bytes (6768 codes), so `classes`
    // must cover codes up to 0xF7FE.
    for (uint32_t lead = 0xB0; lead <= 0xF7; ++lead) {
        for (uint32_t trail = 0xA1; trail <= 0xFE; ++trail) {
            // For example, lead 0xB0 and trail 0xA1 give code 45217.
            const uint32_t code = lead * 256 + trail;
            // Skips codes that GbkCodeToUnicode reports as 0xFFFFFFFF.
            if (classes[code] != kClassPlain || GbkCodeToUnicode(code) == 0xFFFFFFFFu) continue;
            const std::string ch = {static_cast<char>(lead), static_cast<char>(trail)};
            if (vocabulary.count(ch) == 0 && fixed.count(ch) == 0) missing.insert(ch);
        }
    }
    return missing;
}

}  // namespace

std::vector<std::string> FixedModelWords() {
    // The order here sets the ids: special words, then the full-width marks, then white space.
    std::vector<std::string> words(std::begin(kSpecialWords), std::end(kSpecialWords));
    for (const char* mark : kFullWidthMarks) words.push_back(mark);
    for (const char* space : kWhiteSpaceWords) words.push_back(space);
    return words;
}

std::vector<std::string> BootWords(const std::vector<const CorpusParagraph*>& paragraphs,
                                   const std::vector<uint8_t>& classes) {
    std::set<std::string> unitWords;
    for (const CorpusParagraph* p : paragraphs) {
        for (const CorpusWord& w : p->words) {
            // Fewer than four bytes cannot hold two two-byte characters, which the lambda below
            // reads at offsets 0 and 2.
            if (w.text.size() < 4 || !IsChineseCharacters(w.text)) continue;
            const auto code = [&w](size_t b) {
                return static_cast<unsigned char>(w.text[b]) << 8 | static_cast<unsigned char>(w.text[b + 1]);
            };
            // Only the first two characters are checked; any characters after them are not.
            if (classes[code(0)] == kClassMagnitude && classes[code(2)] == kClassPlain) unitWords.insert(w.text);
        }
    }
    std::vector<std::string> words = FixedModelWords();
    const std::set<std::string> fixed(words.begin(), words.end());
    for (const std::string& w : unitWords) {
        // The set iterates in byte order, so the unit words follow the fixed words sorted and
        // without duplicates.
        if (fixed.count(w) == 0) words.push_back(w);
    }
    return words;
}

Vocabulary CollectVocabulary(const std::vector<const CorpusParagraph*>& paragraphs,
                             const CCharset& charset, const UnitDictionary& boot,
                             const std::vector<uint8_t>& classes,
                             const std::vector<std::string>& supplementaryWords,
                             const std::vector<ListWord>& list, const SupplementRules& rules) {
    Vocabulary v;
    std::set<std::string> vocabulary;
    // The pre-processor sees only the boot dictionary, so atoms split wherever `boot` lacks a
    // word.
    CPreProcess pre(charset, *boot.dict, boot.ids);
    for (const CorpusParagraph* p : paragraphs) {
        // Every corpus word is counted, whether or not it becomes a dictionary word.
        for (const CorpusWord& w : p->words) CountWord(w, &v.statistics);
        const std::string text = ParagraphText(*p);
        const GoldView g = MakeGoldView(*p, text.size());
        for (const auto& atoms : AtomizeParagraph(pre, text)) {
            SentenceUnits(*p, text, g, atoms, boot, &vocabulary);
        }
        // Given-name characters become words so that the role model can
        // see a name that the dictionary splits.
        for (size_t i = 0; i < p->words.size(); ++i) {
            if (g.names[i] != NamePart::kGivenTwo && g.names[i] != NamePart::kForeign) continue;
            const std::string& w = p->words[i].text;
            // Steps two bytes at a time; a trailing odd byte is dropped because b + 1 must stay
            // below the size.
            for (size_t b = 0; b + 1 < w.size(); b += 2) vocabulary.insert(w.substr(b, 2));
            if (g.names[i] == NamePart::kForeign) {
                for (size_t b = 0; b + 1 < w.size(); b += 2) v.foreignCharacters.insert(w.substr(b, 2));
            }
        }
        for (const CorpusCompound& c : p->compounds) {
            std::string word;
            // The compound spans words `first` through `last` inclusive, joined without
            // separators.
            for (int w = c.first; w <= c.last; ++w) word += p->words[w].text;
            v.compounds[word][CodeForCorpusWord(word, c.tag)] += 1;
        }
    }
    const std::vector<std::string> fixedWords = FixedModelWords();
    const std::set<std::string> fixed(fixedWords.begin(), fixedWords.end());
    // Every Chinese character becomes a word with frequency 0: segmentation
    // treats it exactly as an unknown atom, but the role tagger can now see
    // it as a character of an unknown given name.
    v.nameCharacters = MissingChineseCharacters(classes, vocabulary, fixed);
    // Name characters enter the set before the supplementary filter, so supplementary words never
    // repeat them.
    vocabulary.insert(v.nameCharacters.begin(), v.nameCharacters.end());
    for (const std::string& w : supplementaryWords) {
        // At least three bytes rules out a lone two-byte character; only words not already known
        // are kept.
        if (w.size() >= 3 && vocabulary.count(w) == 0 && fixed.count(w) == 0) {
            v.supplementary.insert(w);
        }
    }
    vocabulary.insert(v.supplementary.begin(), v.supplementary.end());
    // SelectSupplement sees the vocabulary built so far, including name characters and
    // supplementary words.
    v.listWords = SelectSupplement(paragraphs, vocabulary, list, rules);
    for (const SupplementWord& w : v.listWords) {
        if (fixed.count(w.text) == 0) vocabulary.insert(w.text);
    }
    v.words = fixedWords;
    for (const std::string& w : vocabulary) {
        // The fixed words are already at the head, so skipping them here keeps each word at a
        // single id.
        if (fixed.count(w) == 0) v.words.push_back(w);
    }
    // Runs after all corpus words are counted, since it works on the finished statistics.
    FindDerivedSuffixes(&v.statistics);
    return v;
}

}  // namespace morvexa

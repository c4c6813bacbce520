// Supplementary vocabulary: words of an outside word list (with the list's
// frequencies) that the trainer adds to the corpus vocabulary, chosen and
// weighted by what the corpus shows.
#ifndef MORVEXA_TRAIN_SUPPLEMENT_H
#define MORVEXA_TRAIN_SUPPLEMENT_H

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "train/corpus_reader.h"

namespace morvexa {

// One word of the list (GBK) with the list's frequency.
struct ListWord {
    std::string text;
    int64_t frequency = 0;
    // Known only from a second list that gives no frequencies (MergeSecondList):
    // its frequency is the floor given there, and it takes no part in the list's
    // total or in bringing list frequencies to the corpus's scale.
    bool secondListOnly = false;
    // Known from both lists.
    bool confirmed = false;
};

// Which list words enter, and how often they count.
struct SupplementRules {
    size_t minCharacters = 2;
    size_t maxCharacters = 4;
    int64_t minListFrequency = 1;
    // Words of more than three characters need this list frequency.
    int64_t minLongFrequency = 1;
    // Leave out words that begin or end with a function character: one the
    // corpus writes as a word of its own in more than 35% of its occurrences,
    // mostly as a function word, numeral, measure word or locative (签了,
    // 更合适, 五省, 一分, 不死心): the corpus standard splits those off.
    bool skipFunctionEdges = true;
    // Leave out two-character words whose both characters stand in person
    // names (two-character words tagged nr) in at least half of their
    // two-character corpus words: given names (晓峰), which the role model
    // should join as names instead. Off in the shipped model: measured
    // neutral (data/EXPERIMENTS.md).
    bool skipGivenNames = false;
    // A list word whose text occurs in the corpus this many times or more
    // without ever being one corpus word is left out: the corpus standard
    // splits it (中国人民, 国人 inside 中国/人民).
    int64_t maxSplitOccurrences = 1;
    // Count only the occurrences that are exactly two corpus words (人/气 of
    // a list word 人气, not 工人/气愤) towards maxSplitOccurrences: one that
    // crosses a word boundary says the text is ambiguous, not that the
    // standard splits the word.
    bool countOnlyCompoundSplits = false;
    // The list frequency is brought to the corpus's scale (the ratio of the
    // corpus counts to the list frequencies of the words both have) and
    // multiplied by this factor; a word counts at least once.
    double frequencyFactor = 1.0;
    // A list word that is two corpus words side by side (A + B) enters only
    // when the list knows it far more often than chance would put A and B
    // together: ln(f(AB) N / (f(A) f(B))) over the list's frequencies (N
    // their sum; a part the list lacks counts 1) reaches this association
    // at every such cut. Free combinations (最年轻, 捡垃圾) stay out; fixed
    // terms (基础设施) pass. Off at minus infinity.
    double minAssociation = -1e300;
    // The association words of more than three characters need (compounds
    // of two words that both corpus standards mostly write apart).
    double minLongAssociation = -1e300;
    // Leave out three-character words that are a character followed by a
    // two-character dictionary word (看清楚, 各岛屿, 最年轻): the corpus
    // standard writes a modifier or verb before a word apart.
    bool skipCharacterBeforeWord = false;
    // Leave out full person names: a surname (a character the corpus writes
    // alone as nr in most of its occurrences) before given-name characters
    // (李洪志, 胡斌) or before a word the corpus tags nr in most of its
    // occurrences (王小明); the corpus standard writes surname and given
    // name apart and the role model joins them.
    bool skipFullNames = false;
    // A list word the corpus writes apart, but only ever as exactly two
    // corpus words (基础/n 设施/n), enters when its list frequency is at
    // least this and it passes minAssociation (0: never).
    int64_t minSplitCompoundFrequency = 0;
    // Tags from both ends: the suffix's tag shares times the prefix's (the
    // tags of the corpus words that begin with the word's first character),
    // so that 2-character words whose last character says little take the
    // class both ends agree on.
    bool tagsFromBothEnds = false;
    // Tag statistics of word ends count each corpus word (with each of its
    // tags) once instead of per occurrence: a new word is more like the
    // many rare words of its ending (玉溪市/ns, 井陉县/ns) than like its few
    // frequent ones (城市/n).
    bool tagsByWordTypes = false;
    // Tag statistics of word ends come from the corpus words of the list
    // word's own length when any such word shares the end: a new
    // three-character word in 区 is like 海淀区/ns, 开发区/n, not like the
    // two-character 地区/n, 社区/n.
    bool tagsBySameLength = false;
    // A list word whose last character ends no corpus word takes the tags of
    // the corpus words that begin with its first character (耽搁 as 耽误)
    // instead of n.
    bool tagsFromPrefixAlone = false;
    // Two-character list words of a title character and a surname (老赵,
    // 小赵) are person names (nr). A title character begins two-character
    // corpus person names whose second character is a surname at least
    // kMinTitledNames times, and in at least a third of the two-character
    // names it begins (老, 小; not 志 of 志刚, 志华).
    bool titledSurnamesArePersons = false;
    // Three-character words that only the second list knows are exempt from
    // skipCharacterBeforeWord (云计算): that list is a curated lexicon, not
    // a count of text, so a free combination is less likely in it.
    bool secondListKeepsCharacterBeforeWord = false;
    // Words that both lists know may have up to this many characters when
    // more than maxCharacters (0: no exception); they still need
    // minLongAssociation.
    size_t maxConfirmedCharacters = 0;
    // When a second list is given, words of the first list that it lacks
    // stay out: the frequency list counts phrases of text as well (看清楚,
    // 捡垃圾), the lexicon confirms which of them are words.
    bool skipUnconfirmed = false;
    // A list word of three or more characters stays out when one of its
    // pairs of adjacent characters occurs in the corpus text at least this
    // often, mostly across a word boundary (多万 of 十多万, 子里 of 院子里):
    // the corpus standard writes the word as a phrase (0: off).
    int64_t minCrossingPairCount = 5;
    // A two-character list word stays out when both its characters stand
    // alone in at least this share of their corpus occurrences (采血, 地市,
    // 一分): the corpus standard writes two free characters as two words
    // (0: off).
    double minFreeCharacterShare = 0.3;
    // Words of more than three characters (when the length limits admit
    // them) enter only as fixed compounds: two words of two or more
    // characters (of the corpus or the list) whose second, the head, the
    // corpus rarely writes after another word of two or more characters
    // (人工智能: 智能 is no free head, unlike 公园 of 森林公园 or 复议 of
    // 行政复议). Idioms and four-character phrases, which the corpus
    // standard writes either way, and compounds of a free head stay out. A
    // fixed compound takes the tags of its head.
    bool longWordsOnlyAsFixedCompounds = true;
};

// A chosen word with its count (before kUnigramScale) and tag counts.
struct SupplementWord {
    std::string text;
    int64_t count = 0;
    std::map<uint8_t, int64_t> tags;
};

// Parses a list of "word[<TAB or space>frequency]" lines (UTF-8, or GBK when
// not valid UTF-8); a line without a frequency counts 1. Lines whose word
// GBK cannot spell are skipped; the same word twice (a Traditional and a
// Simplified spelling converted alike) adds its frequencies. False when the
// file cannot be read.
bool ReadListWords(const std::string& path, std::vector<ListWord>* words);

// Adds to `list` the words of `second` (a word list without frequencies)
// that `list` lacks, each with list frequency `floorFrequency` and marked
// secondListOnly (floor 0: adds none); when `confirms`, marks the words of
// `list` that `second` has as confirmed (only those of the frequency list: a
// word that only an earlier second list gave stays unconfirmed). Called once
// per further list (sc.dict, then CC-CEDICT's words).
void MergeSecondList(const std::vector<ListWord>& second, int64_t floorFrequency, std::vector<ListWord>* list,
                     bool confirms = true);

// The list words that enter a model trained on `paragraphs` whose corpus
// vocabulary is `vocabulary`: Chinese words of the allowed length and list
// frequency that are not yet words and that the corpus does not split.
// Each gets the tags of the corpus words of two or more characters that end
// in its last character (the suffix decides the class: 性 n, 化 v/vn), spread
// over its count (counted and weighed as `rules` say), or n when the corpus
// shows no such word. Sorted by text.
std::vector<SupplementWord> SelectSupplement(const std::vector<const CorpusParagraph*>& paragraphs,
                                             const std::set<std::string>& vocabulary,
                                             const std::vector<ListWord>& list, const SupplementRules& rules);

}  // namespace morvexa

#endif

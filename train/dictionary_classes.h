// Word classes from a bilingual dictionary (a Chinese-English one with
// pinyin, such as CC-CEDICT) for the words of the supplementary lists, which
// carry no class: the corpus shows the tags of its own words only, and a
// list word's tags are otherwise guessed from the corpus words that share
// its ends (train/supplement.h).
#ifndef MORVEXA_TRAIN_DICTIONARY_CLASSES_H
#define MORVEXA_TRAIN_DICTIONARY_CLASSES_H

#include <map>
#include <set>
#include <string>
#include <vector>

#include "train/corpus_reader.h"
#include "train/supplement.h"

namespace morvexa {

// One entry of the dictionary: a reading and its English glosses.
struct DictionaryEntry {
    std::string pinyin;                // "Jia3 yi3": a capital marks a proper name
    std::vector<std::string> glosses;  // "to ponder", "a county in the north"
};

// GBK word -> its entries, in the order of the file.
using DictionaryEntries = std::map<std::string, std::vector<DictionaryEntry>>;

// Reads "word<TAB>pinyin<TAB>gloss/gloss/..." lines (UTF-8; words GBK cannot
// spell are skipped). False when the file cannot be read.
bool ReadDictionaryEntries(const std::string& path, DictionaryEntries* entries);

// What the entries of a word say about its class.
enum class DictionaryGroup {
    kNone,          // nothing the rules read
    kPerson,        // a proper name glossed as a person: a surname, "(name)", a person's
                    // years such as "(1898-1976)", an emperor, a poet ...
    kPlace,         // a proper name glossed as a place: county, district, city, province,
                    // mountain, river ...
    kOrganisation,  // a proper name glossed as an organisation: company, university, party ...
    kOtherName,     // any other proper name (a country, a railway, a brand)
    kVerb,          // a common word whose every common entry begins with "to " (to ponder)
    kAbbreviation,  // a common word whose every common entry begins with "abbr. for "
};

// "person", "place", ... (for reports).
const char* GroupName(DictionaryGroup group);

// Reads comma-separated group names (GroupName, a space written '-':
// "person,place,other-name"); false on an empty or unknown name.
bool ParseGroupNames(const std::string& text, std::set<DictionaryGroup>* groups);

// The group of `word` (GBK): a proper name when every entry has a
// capitalised syllable, read from the glosses of its first entry; a gloss
// "see X[...]" stands for the entries of X (one step). kNone when the
// dictionary lacks the word.
DictionaryGroup GroupOfWord(const DictionaryEntries& entries, const std::string& word);

// The dictionary's words as a word list without frequencies (for
// MergeSecondList): every word when `groups` is empty, else those whose
// group (GroupOfWord) is one of `groups`. Sorted by text.
std::vector<ListWord> DictionaryWords(const DictionaryEntries& entries, const std::set<DictionaryGroup>& groups);

// How the dictionary's group meets the tags guessed from the corpus.
enum class ClassUse {
    kReplace,   // the group's class alone, with the word's whole count
    kWeighted,  // the group's class gets share p of the count, the guess 1 - p
};

struct ClassRules {
    ClassUse use = ClassUse::kReplace;
    // Abbreviations take their group's class too (else they keep the guess).
    bool abbreviations = false;
    // The groups' statistics count each corpus word once instead of per
    // occurrence.
    bool byWordTypes = false;
};

// The class of a group, learnt from the corpus: the tag the corpus words of
// two or more characters in that group carry most often, and its share p.
struct GroupClass {
    std::string tag;
    double share = 0;
};

std::map<DictionaryGroup, GroupClass> LearnGroupClasses(const std::vector<const CorpusParagraph*>& paragraphs,
                                                        const DictionaryEntries& entries, const ClassRules& rules);

// What ApplyDictionaryClasses did: the classes learnt, and the number of
// list words of each group that took its class.
struct AppliedClasses {
    std::map<DictionaryGroup, GroupClass> classes;
    std::map<DictionaryGroup, int64_t> words;
};

// Gives each list word of a group the group's class, as `rules` say; the
// other words keep their tags, and every count stays.
AppliedClasses ApplyDictionaryClasses(const std::vector<const CorpusParagraph*>& paragraphs,
                                      const DictionaryEntries& entries, const ClassRules& rules,
                                      std::vector<SupplementWord>* listWords);

}  // namespace morvexa

#endif

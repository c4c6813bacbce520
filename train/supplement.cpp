#include "train/supplement.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "tools/encoding.h"
#include "train/corpus_reader.h"
#include "train/tag_design.h"

namespace morvexa {
namespace {

// A tag takes part in a list word's tags when it has at least this share of
// the suffix's tag counts (the most frequent tag always does).
constexpr double kMinTagShare = 0.1;

// Person names are left out of the suffix statistics: the corpus writes
// given names as words (泽民/nr), which says nothing about a list word
// ending in 民. They tell given-name characters instead.
const char* const kSuffixSkippedTag = "nr";

// Corpus tags of the characters that the corpus standard splits off the
// edges of words, when they stand alone in most of their occurrences.
const char* const kFunctionTags[] = {"u", "p", "c", "d", "r", "y", "e", "o", "m", "q", "f"};

// A function character stands alone in more than this share of its
// occurrences (一, 不, 这, 个, 三 and 最 stand alone in 42-50%, 了 and 的 in
// nearly all), mostly with a function tag then.
constexpr double kFunctionAloneShare = 0.35;

// A surname stands alone as nr at least this often (and in most of its
// lone occurrences): rarer evidence is an accident of the corpus.
constexpr int64_t kMinSurnameCount = 10;

// A title character (老 of 老王) begins at least this many two-character
// corpus person names whose second character is a surname.
constexpr int64_t kMinTitledNames = 10;

// A head (the second word of a long list word: 智能 of 人工智能) is fixed
// when the corpus writes it after a word of two or more characters in under
// this share of its occurrences, and writes it at least kMinHeadOccurrences
// times (rarer evidence is an accident of the corpus).
constexpr double kMaxHeadAfterWordShare = 0.3;
constexpr int64_t kMinHeadOccurrences = 5;

// With tags from both ends, a suffix tag the prefix never shows keeps this
// weight against the prefix's shares (the suffix stays the stronger cue).
constexpr double kPrefixFloor = 0.1;

// The tag counts of `tags` as shares of their sum, each weighted by the
// share the same tag has in `prefix` (plus kPrefixFloor) when given.
std::map<uint8_t, double> TagShares(const std::map<uint8_t, int64_t>& tags,
                                    const std::map<uint8_t, int64_t>* prefix) {
    int64_t prefixTotal = 0;
    if (prefix != nullptr) {
        for (const auto& t : *prefix) prefixTotal += t.second;
    }
    std::map<uint8_t, double> shares;
    double total = 0;
    for (const auto& t : tags) {
        double weight = static_cast<double>(t.second);
        if (prefixTotal > 0) {
            const auto p = prefix->find(t.first);
            const double prefixShare =
                p == prefix->end() ? 0.0 : static_cast<double>(p->second) / static_cast<double>(prefixTotal);
            weight *= prefixShare + kPrefixFloor;
        }
        shares[t.first] = weight;
        total += weight;
    }
    for (auto& t : shares) t.second /= total;
    return shares;
}

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c != 0xFF; }

// Number of characters of GBK text whose every character is a GB2312
// Chinese character (lead byte 0xB0 up); 0 when another character occurs.
size_t ChineseLength(const std::string& w) {
    if (w.empty() || w.size() % 2 != 0) return 0;
    for (size_t b = 0; b < w.size(); b += 2) {
        const auto lead = static_cast<unsigned char>(w[b]);
        const auto trail = static_cast<unsigned char>(w[b + 1]);
        if (lead < 0xB0 || lead > 0xF7 || trail < 0xA1 || trail > 0xFE) return 0;
    }
    return w.size() / 2;
}

}  // namespace

bool ReadListWords(const std::string& path, std::vector<ListWord>* words) {
    std::string text;
    if (!ReadFileText(path, &text)) return false;
    const bool utf8 = IsValidUtf8(text);
    GbkCodec codec;
    std::unordered_map<std::string, size_t> index;
    for (const std::string& line : SplitLines(text)) {
        const size_t cut = line.find_first_of("\t ");
        const std::string word = line.substr(0, cut);
        if (word.empty()) continue;
        int64_t frequency = 1;
        if (cut != std::string::npos) {
            const size_t digits = line.find_first_not_of("\t ", cut);
            if (digits != std::string::npos) frequency = std::strtoll(line.c_str() + digits, nullptr, 10);
        }
        std::string gbk = word;
        if (utf8 && !codec.EncodeExact(word, &gbk)) continue;
        const auto found = index.emplace(gbk, words->size());
        if (found.second) {
            words->push_back({gbk, std::max<int64_t>(0, frequency)});
        } else {
            (*words)[found.first->second].frequency += std::max<int64_t>(0, frequency);
        }
    }
    return true;
}

void MergeSecondList(const std::vector<ListWord>& second, int64_t floorFrequency, std::vector<ListWord>* list,
                     bool confirms) {
    std::unordered_map<std::string, size_t> index;
    for (size_t i = 0; i < list->size(); ++i) index.emplace((*list)[i].text, i);
    for (const ListWord& w : second) {
        const auto found = index.find(w.text);
        if (found != index.end()) {
            ListWord& known = (*list)[found->second];
            if (confirms && !known.secondListOnly) known.confirmed = true;
            continue;
        }
        if (floorFrequency <= 0) continue;
        index.emplace(w.text, list->size());
        ListWord added;
        added.text = w.text;
        added.frequency = floorFrequency;
        added.secondListOnly = true;
        list->push_back(added);
    }
}

std::vector<SupplementWord> SelectSupplement(const std::vector<const CorpusParagraph*>& paragraphs,
                                             const std::set<std::string>& vocabulary,
                                             const std::vector<ListWord>& list, const SupplementRules& rules) {
    std::unordered_map<std::string, int64_t> candidates;  // text -> list frequency
    std::unordered_map<std::string, int64_t> listOfVocabulary;
    std::unordered_map<std::string, int64_t> listFrequency;  // every list word, for the association
    std::set<std::string> secondListOnly;
    double listTotal = 0;
    for (const ListWord& w : list) {
        listFrequency[w.text] += w.frequency;
        if (w.secondListOnly) {
            secondListOnly.insert(w.text);
        } else {
            listTotal += static_cast<double>(w.frequency);
        }
    }
    bool secondListGiven = false;
    for (const ListWord& w : list) secondListGiven = secondListGiven || w.secondListOnly || w.confirmed;
    for (const ListWord& w : list) {
        const size_t n = ChineseLength(w.text);
        const size_t longest =
            w.confirmed ? std::max(rules.maxCharacters, rules.maxConfirmedCharacters) : rules.maxCharacters;
        if (n < rules.minCharacters || n > longest) continue;
        if (vocabulary.count(w.text) != 0) {
            if (!w.secondListOnly) listOfVocabulary[w.text] += w.frequency;
        } else if (w.frequency >= rules.minListFrequency &&
                   (!rules.skipUnconfirmed || !secondListGiven || w.secondListOnly || w.confirmed)) {
            candidates[w.text] += w.frequency;
        }
    }

    const size_t longestCandidate = std::max(rules.maxCharacters, rules.maxConfirmedCharacters);
    // Corpus counts: words, the tags of word endings, and the occurrences of
    // candidates that are no corpus word.
    std::unordered_map<std::string, int64_t> corpusCount;
    std::unordered_map<std::string, std::map<uint8_t, int64_t>> wordTags, suffixTags, prefixTags;
    // Occurrences of candidates that are no corpus word, and those of them
    // that are exactly two corpus words.
    std::unordered_map<std::string, int64_t> splitOccurrences, compoundSplits;
    // Per character: occurrences inside words, alone, alone with a function
    // tag, and alone as a person name (nr).
    std::unordered_map<std::string, int64_t> inWords, alone, aloneFunction, aloneName;
    // Per character: occurrences in two-character words, and in those tagged nr.
    std::unordered_map<std::string, int64_t> inPairs, inNamePairs;
    // Per two-character corpus word: occurrences, and those tagged nr.
    std::unordered_map<std::string, int64_t> pairWords, pairNames;
    // Pairs of adjacent characters inside candidates of three or more
    // characters: occurrences in the corpus text, and those across a word
    // boundary.
    std::unordered_map<std::string, int64_t> pairOccurrences, pairCrossings;
    if (rules.minCrossingPairCount > 0) {
        for (const auto& kv : candidates) {
            if (ChineseLength(kv.first) < 3) continue;
            for (size_t b = 0; b + 4 <= kv.first.size(); b += 2) pairOccurrences[kv.first.substr(b, 4)] = 0;
        }
    }
    // Per corpus word: occurrences, and those right after a word of two or
    // more characters.
    std::unordered_map<std::string, int64_t> wordOccurrences, afterLongWord;
    for (const CorpusParagraph* p : paragraphs) {
        std::string text;
        std::unordered_map<size_t, size_t> wordEndAt;  // word start -> its end
        size_t previousLength = 0;
        for (const CorpusWord& w : p->words) {
            if (rules.longWordsOnlyAsFixedCompounds) {
                wordOccurrences[w.text] += 1;
                if (previousLength >= 2) afterLongWord[w.text] += 1;
                previousLength = ChineseLength(w.text);
            }
            wordEndAt[text.size()] = text.size() + w.text.size();
            text += w.text;
            if (listOfVocabulary.count(w.text) != 0) corpusCount[w.text] += 1;
            const size_t n = ChineseLength(w.text);
            for (size_t b = 0; b < 2 * n; b += 2) inWords[w.text.substr(b, 2)] += 1;
            if (n == 2) {
                pairWords[w.text] += 1;
                if (w.tag == kSuffixSkippedTag) pairNames[w.text] += 1;
                for (size_t b = 0; b < 4; b += 2) {
                    inPairs[w.text.substr(b, 2)] += 1;
                    if (w.tag == kSuffixSkippedTag) inNamePairs[w.text.substr(b, 2)] += 1;
                }
            }
            if (n == 1) {
                alone[w.text] += 1;
                if (w.tag == kSuffixSkippedTag) aloneName[w.text] += 1;
                for (const char* t : kFunctionTags) {
                    if (w.tag == t) aloneFunction[w.text] += 1;
                }
            }
            if (ChineseLength(w.text) >= 2 && w.tag != kSuffixSkippedTag) {
                wordTags[w.text][CodeForCorpusWord(w.text, w.tag)] += 1;
            }
        }
        for (size_t b = 0; b < text.size(); b += IsLeadByte(static_cast<unsigned char>(text[b])) ? 2 : 1) {
            if (!pairOccurrences.empty() && b + 4 <= text.size()) {
                const auto pair = pairOccurrences.find(text.substr(b, 4));
                if (pair != pairOccurrences.end()) {
                    pair->second += 1;
                    if (wordEndAt.count(b + 2) != 0) pairCrossings[pair->first] += 1;
                }
            }
            size_t end = b;
            for (size_t n = 1; n <= longestCandidate && end < text.size(); ++n) {
                end += IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
                if (n < rules.minCharacters) continue;
                const std::string s = text.substr(b, end - b);
                if (candidates.count(s) == 0) continue;
                const auto word = wordEndAt.find(b);
                if (word == wordEndAt.end() || word->second != end) {
                    splitOccurrences[s] += 1;
                    if (word == wordEndAt.end()) continue;
                    const auto second = wordEndAt.find(word->second);
                    if (second != wordEndAt.end() && second->second == end) compoundSplits[s] += 1;
                }
            }
        }
    }

    // Tag statistics of word ends: each word with each of its tags once
    // (types), or as often as the corpus writes it (tokens).
    // The same keyed by the word's length as well (its byte count before the
    // character: "6" + 区).
    std::unordered_map<std::string, std::map<uint8_t, int64_t>> sizedSuffixTags, sizedPrefixTags;
    for (const auto& word : wordTags) {
        const std::string size = std::to_string(word.first.size());
        const std::string first = word.first.substr(0, 2), last = word.first.substr(word.first.size() - 2);
        for (const auto& t : word.second) {
            const int64_t n = rules.tagsByWordTypes ? 1 : t.second;
            suffixTags[last][t.first] += n;
            prefixTags[first][t.first] += n;
            sizedSuffixTags[size + last][t.first] += n;
            sizedPrefixTags[size + first][t.first] += n;
        }
    }
    // The tag statistics of the words that begin (or end) with `ch`, of the
    // length of `word` when asked and known; nullptr when there are none.
    auto endTags = [&](const std::unordered_map<std::string, std::map<uint8_t, int64_t>>& any,
                       const std::unordered_map<std::string, std::map<uint8_t, int64_t>>& sized,
                       const std::string& word, const std::string& ch) -> const std::map<uint8_t, int64_t>* {
        if (rules.tagsBySameLength) {
            const auto found = sized.find(std::to_string(word.size()) + ch);
            if (found != sized.end()) return &found->second;
        }
        const auto found = any.find(ch);
        return found == any.end() ? nullptr : &found->second;
    };

    int64_t listSum = 0, corpusSum = 0;
    for (const auto& kv : corpusCount) {
        corpusSum += kv.second;
        listSum += listOfVocabulary[kv.first];
    }
    const double scale = listSum > 0 ? static_cast<double>(corpusSum) / static_cast<double>(listSum) : 1.0;

    auto isFunction = [&](const std::string& ch) {
        const auto a = alone.find(ch);
        if (a == alone.end()) return false;
        return static_cast<double>(a->second) > kFunctionAloneShare * static_cast<double>(inWords[ch]) &&
               2 * aloneFunction[ch] > a->second;
    };
    auto isNameCharacter = [&](const std::string& ch) {
        const auto pairs = inPairs.find(ch);
        return pairs != inPairs.end() && 2 * inNamePairs[ch] >= pairs->second;
    };
    auto isSurname = [&](const std::string& ch) {
        const auto a = aloneName.find(ch);
        return a != aloneName.end() && a->second >= kMinSurnameCount && 2 * a->second > alone[ch];
    };
    auto isGivenNameCharacter = [&](const std::string& ch) {
        const auto a = aloneName.find(ch);
        return isNameCharacter(ch) || (a != aloneName.end() && 2 * a->second > alone[ch]);
    };
    auto countOf = [](const std::unordered_map<std::string, int64_t>& counts, const std::string& w) {
        const auto found = counts.find(w);
        return found == counts.end() ? int64_t{0} : found->second;
    };
    // A two-character corpus word tagged nr in most of its occurrences (小明).
    auto isGivenNameWord = [&](const std::string& w) {
        return 2 * countOf(pairNames, w) > countOf(pairWords, w);
    };
    auto isFullName = [&](const std::string& w) {
        if (!isSurname(w.substr(0, 2))) return false;
        if (isGivenNameWord(w.substr(2))) return true;
        for (size_t b = 2; b < w.size(); b += 2) {
            if (!isGivenNameCharacter(w.substr(b, 2))) return false;
        }
        return true;
    };
    // Title characters: per first character of two-character corpus person
    // names (words tagged nr in most of their occurrences), the names whose
    // second character is a surname, and all of them.
    std::unordered_map<std::string, int64_t> titledNames, namesBegun;
    for (const auto& pair : pairWords) {
        if (!isGivenNameWord(pair.first)) continue;
        namesBegun[pair.first.substr(0, 2)] += 1;
        if (isSurname(pair.first.substr(2))) titledNames[pair.first.substr(0, 2)] += 1;
    }
    auto isTitledSurname = [&](const std::string& w) {
        if (ChineseLength(w) != 2 || !isSurname(w.substr(2))) return false;
        const int64_t titled = countOf(titledNames, w.substr(0, 2));
        return titled >= kMinTitledNames && 3 * titled >= countOf(namesBegun, w.substr(0, 2));
    };
    auto frequencyOf = [&](const std::string& w) {
        const auto f = listFrequency.find(w);
        return f == listFrequency.end() ? 1.0 : std::max(1.0, static_cast<double>(f->second));
    };
    // The weakest association over the cuts of `w` into two corpus words
    // (+infinity when there is no such cut).
    auto association = [&](const std::string& w) {
        double weakest = 1e300;
        for (size_t cut = 2; cut < w.size(); cut += 2) {
            const std::string a = w.substr(0, cut), b = w.substr(cut);
            if (vocabulary.count(a) == 0 || vocabulary.count(b) == 0) continue;
            weakest = std::min(weakest, std::log(frequencyOf(w) * listTotal / (frequencyOf(a) * frequencyOf(b))));
        }
        return weakest;
    };
    // A pair of adjacent characters of `w` that the corpus writes across a
    // word boundary often and in most of its occurrences.
    auto hasCrossingPair = [&](const std::string& w) {
        if (rules.minCrossingPairCount <= 0 || ChineseLength(w) < 3) return false;
        for (size_t b = 0; b + 4 <= w.size(); b += 2) {
            const std::string pair = w.substr(b, 4);
            const int64_t crossings = countOf(pairCrossings, pair);
            if (crossings >= rules.minCrossingPairCount && 2 * crossings > countOf(pairOccurrences, pair)) return true;
        }
        return false;
    };
    // Two words of two or more characters each, of the corpus or the list
    // (洋务 + 运动), at every such cut with a fixed head (rarely after a word
    // of two or more characters in the corpus); `head` is the last such head.
    struct FixedCompound {
        bool fixed = false;
        std::string head;
    };
    auto fixedCompoundOf = [&](const std::string& w) {
        auto isWord = [&](const std::string& part) {
            return vocabulary.count(part) != 0 || listFrequency.count(part) != 0;
        };
        FixedCompound c;
        for (size_t cut = 4; cut + 4 <= w.size(); cut += 2) {
            const std::string head = w.substr(cut);
            if (!isWord(w.substr(0, cut)) || !isWord(head)) continue;
            const int64_t occurrences = countOf(wordOccurrences, head);
            if (occurrences < kMinHeadOccurrences ||
                static_cast<double>(countOf(afterLongWord, head)) >=
                    kMaxHeadAfterWordShare * static_cast<double>(occurrences)) {
                return FixedCompound{};
            }
            c.fixed = true;
            c.head = head;
        }
        return c;
    };
    // A character the corpus writes alone in at least minFreeCharacterShare
    // of its occurrences.
    auto isFreeCharacter = [&](const std::string& ch) {
        if (rules.minFreeCharacterShare <= 0) return false;
        const auto a = alone.find(ch);
        return a != alone.end() &&
               static_cast<double>(a->second) >= rules.minFreeCharacterShare * static_cast<double>(inWords[ch]);
    };
    std::vector<SupplementWord> chosen;
    for (const auto& kv : candidates) {
        const int64_t splits = countOf(splitOccurrences, kv.first);
        const int64_t compounds = countOf(compoundSplits, kv.first);
        if ((rules.countOnlyCompoundSplits ? compounds : splits) >= rules.maxSplitOccurrences) {
            const bool admittedCompound = compounds == splits && rules.minSplitCompoundFrequency > 0 &&
                                          kv.second >= rules.minSplitCompoundFrequency;
            if (!admittedCompound) continue;
        }
        const double strength = association(kv.first);
        if (strength < rules.minAssociation) continue;
        if (ChineseLength(kv.first) > 3 && strength < rules.minLongAssociation) continue;
        const bool keptBySecondList =
            rules.secondListKeepsCharacterBeforeWord && secondListOnly.count(kv.first) != 0;
        if (rules.skipCharacterBeforeWord && !keptBySecondList && ChineseLength(kv.first) == 3 &&
            vocabulary.count(kv.first.substr(0, 2)) != 0 && vocabulary.count(kv.first.substr(2)) != 0) {
            continue;
        }
        if (rules.skipFullNames && isFullName(kv.first)) continue;
        if (hasCrossingPair(kv.first)) continue;
        if (ChineseLength(kv.first) == 2 && isFreeCharacter(kv.first.substr(0, 2)) &&
            isFreeCharacter(kv.first.substr(2))) {
            continue;
        }
        const bool longWord = rules.longWordsOnlyAsFixedCompounds && ChineseLength(kv.first) > 3;
        const FixedCompound compound = longWord ? fixedCompoundOf(kv.first) : FixedCompound{};
        if (longWord && !compound.fixed) continue;
        if (ChineseLength(kv.first) > 3 && kv.second < rules.minLongFrequency) continue;
        if (rules.skipFunctionEdges &&
            (isFunction(kv.first.substr(0, 2)) || isFunction(kv.first.substr(kv.first.size() - 2)))) {
            continue;
        }
        if (rules.skipGivenNames && ChineseLength(kv.first) == 2 && isNameCharacter(kv.first.substr(0, 2)) &&
            isNameCharacter(kv.first.substr(2, 2))) {
            continue;
        }
        SupplementWord w;
        w.text = kv.first;
        w.count = std::max<int64_t>(1, std::llround(static_cast<double>(kv.second) * scale * rules.frequencyFactor));
        const std::map<uint8_t, int64_t>* tags =
            endTags(suffixTags, sizedSuffixTags, kv.first, kv.first.substr(kv.first.size() - 2));
        const std::map<uint8_t, int64_t>* prefix =
            endTags(prefixTags, sizedPrefixTags, kv.first, kv.first.substr(0, 2));
        if (tags == nullptr && rules.tagsFromPrefixAlone) std::swap(tags, prefix);
        if (compound.fixed) {
            const auto head = wordTags.find(compound.head);
            if (head != wordTags.end()) {
                tags = &head->second;
                prefix = nullptr;
            }
        }
        if (rules.titledSurnamesArePersons && isTitledSurname(kv.first)) {
            w.tags[kTagPerson] = w.count;
        } else if (tags == nullptr) {
            w.tags[kTagDefault] = w.count;
        } else {
            const std::map<uint8_t, double> shares =
                TagShares(*tags, rules.tagsFromBothEnds ? prefix : nullptr);
            double top = 0;
            for (const auto& t : shares) top = std::max(top, t.second);
            for (const auto& t : shares) {
                if (t.second != top && t.second < kMinTagShare) continue;
                w.tags[t.first] = std::max<int64_t>(1, std::llround(static_cast<double>(w.count) * t.second));
            }
        }
        chosen.push_back(std::move(w));
    }
    std::sort(chosen.begin(), chosen.end(),
              [](const SupplementWord& a, const SupplementWord& b) { return a.text < b.text; });
    return chosen;
}

}  // namespace morvexa

// The engine's result records turned into tokens of the original UTF-8
// text: every character of the input comes back in place, so the texts of
// the tokens, concatenated, are the input exactly.
#ifndef MORVEXA_API_TEXT_TEXT_TOKENS_H
#define MORVEXA_API_TEXT_TEXT_TOKENS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/text/engine_text.h"
#include "morvexa.h"    // WordResult
#include "morvexa.hpp"  // Token, TokenKind, kSymbolTag

namespace morvexa {

class CCharset;

// What a token is (TokenKind of morvexa.hpp). Decided from the record and
// the character classes of the token's engine characters, by the first rule
// that applies:
//   kSymbol      a unit GBK lacks (one stand-in character), and whatever the
//                engine skipped that is no white space
//   kUser        the record's kind is 1 (a user-dictionary word)
//   kName        the record's kind is 2 (a recognised person name)
//   kWhitespace  only space, tab, line feed, vertical tab, form feed,
//                carriage return and U+3000; line breaks are skipped by the
//                engine and come back as tokens of their own
//   kPunctuation only characters of classes 1-4 (punctuation, sentence
//                ends, marks inside numbers, dashes)
//   kNumber      only characters of number classes (5 6 7 29 9 10 13 15 and
//                the marks 3 18 19), at least one digit or numeral (6 7 29
//                9 10), and either no dictionary id or a tag starting with
//                "m" (so 十分/d stays a dictionary word)
//   kWord        a core-dictionary id (wordId >= 0)
//   kUnknown     anything else: words the engine built from atoms (times,
//                letter strings, unknown words), place and organisation names

// Tag of the white space the engine skips (line breaks); the engine tags
// the white space it keeps "wsp" in the fine tag set.
constexpr const char* kSkippedWhitespaceTag = "wsp";

// Builds the tokens of `utf8` (the text `text` was made from) from the
// records of one analysis of text.gbk, into `tokens` (cleared first; they are
// the analyser's result as they are, so no second array of them is made). A
// record covering stand-ins together with other characters is split so that
// each stand-in is a Symbol token of its own; its other parts keep the
// record's tag. Returns false, leaving `tokens` unspecified, when the records
// do not fit the text: out of order, overlapping, outside the text or
// starting or ending inside a character.
bool BuildTokens(std::string_view utf8, const EngineText& text, const WordResult* records,
                 size_t count, const CCharset& charset, std::vector<Token>& tokens);

// BuildTokens a piece of the records at a time, for the records of a long
// text analysed piece by piece: Add takes the next records (in text order),
// Finish the text after the last of them. Each returns false, leaving the
// tokens unspecified, once the records do not fit the text.
class TokenBuilder {
public:
    TokenBuilder(std::string_view utf8, const EngineText& text, const CCharset& charset,
                 std::vector<Token>& tokens);
    bool Add(const WordResult* records, size_t count);
    bool Finish();
    // Engine offset up to which tokens are built: the end of the last record
    // added (the whole text after Finish).
    uint32_t Built() const { return pos_; }

private:
    std::string_view utf8_;
    const EngineText& text_;
    const CCharset& charset_;
    std::vector<Token>& tokens_;
    uint32_t pos_ = 0;  // engine offset up to which tokens are built
    bool fits_ = true;
};

}  // namespace morvexa

#endif

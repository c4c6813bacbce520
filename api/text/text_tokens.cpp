#include "api/text/text_tokens.h"

#include <algorithm>
#include <string_view>

#include "lexicon/char_code.h"
#include "lexicon/charset.h"
#include "lexicon/model_contract.h"

namespace morvexa {
namespace {

constexpr uint32_t kIdeographicSpace = 0xA1A1;  // U+3000 in GBK

bool IsWhitespaceCode(uint32_t code) {
    return code == ' ' || (code >= '\t' && code <= '\r') || code == kIdeographicSpace;
}

bool IsPunctuationClass(int32_t c) { return c >= 1 && c <= 4; }

class TokenWriter {
public:
    TokenWriter(std::string_view utf8, const EngineText& text, const CCharset& charset,
                std::vector<Token>& tokens)
        : utf8_(utf8), text_(text), charset_(charset), tokens_(tokens) {}

    // A record's span (record non-null) or a span the engine skipped,
    // split around stand-ins.
    void Span(uint32_t start, uint32_t end, const WordResult* record) {
        const bool whole = !HasStandIn(start, end);
        if (whole) {
            Part(start, end, record, whole);
            return;
        }
        uint32_t partStart = start;
        for (uint32_t p = start; p < end;) {
            const uint32_t width = static_cast<unsigned char>(text_.gbk[p]) >= 0x80 ? 2 : 1;
            if (text_.IsStandIn(p)) {
                Part(partStart, p, record, whole);
                Emit(p, p + width, kSymbolTag, TokenKind::kSymbol);
                partStart = p + width;
            }
            p += width;
        }
        Part(partStart, end, record, whole);
    }

private:
    bool HasStandIn(uint32_t start, uint32_t end) const {
        if (text_.standIns.empty()) return false;  // most texts
        const auto first =
            std::lower_bound(text_.standIns.begin(), text_.standIns.end(), start);
        return first != text_.standIns.end() && *first < end;
    }

    // Characters without stand-ins. A skipped span comes back as runs of
    // white space and runs of anything else.
    void Part(uint32_t start, uint32_t end, const WordResult* record, bool whole) {
        if (start >= end) return;
        if (record != nullptr) {
            Emit(start, end, TagOf(*record), KindOf(start, end, *record, whole));
            return;
        }
        uint32_t runStart = start;
        bool runSpace = false;
        for (uint32_t p = start; p < end;) {
            uint32_t width = 0;
            const uint32_t code = ReadCharCode(text_.gbk.data() + p, end - p, width);
            const bool space = IsWhitespaceCode(code);
            if (p > runStart && space != runSpace) {
                EmitSkipped(runStart, p, runSpace);
                runStart = p;
            }
            runSpace = space;
            p += width;
        }
        EmitSkipped(runStart, end, runSpace);
    }

    void EmitSkipped(uint32_t start, uint32_t end, bool space) {
        if (space) Emit(start, end, kSkippedWhitespaceTag, TokenKind::kWhitespace);
        else Emit(start, end, kSymbolTag, TokenKind::kSymbol);
    }

    TokenKind KindOf(uint32_t start, uint32_t end, const WordResult& record, bool whole) const {
        if (record.kind == 1) return TokenKind::kUser;
        if (record.kind == 2) return TokenKind::kName;
        bool allSpace = true, allPunctuation = true;
        NumberClasses number;
        // Read until no character can change the kind (no longer all white
        // space, all punctuation or maybe a number): most words stop after one.
        for (uint32_t p = start; p < end && (allSpace || allPunctuation || number.Possible());) {
            uint32_t width = 0;
            const uint32_t code = ReadCharCode(text_.gbk.data() + p, end - p, width);
            const int32_t c = charset_.ClassOf(code);
            allSpace = allSpace && IsWhitespaceCode(code);
            allPunctuation = allPunctuation && IsPunctuationClass(c);
            number.Add(c);
            p += width;
        }
        const bool dictionary = whole && record.wordId >= 0;
        if (allSpace) return TokenKind::kWhitespace;
        if (allPunctuation) return TokenKind::kPunctuation;
        if (number.Number() && (!dictionary || record.tag[0] == 'm')) return TokenKind::kNumber;
        return dictionary ? TokenKind::kWord : TokenKind::kUnknown;
    }

    // (A tag is a few bytes: a loop is cheaper than a call of memchr.)
    static std::string_view TagOf(const WordResult& record) {
        size_t length = 0;
        while (length < sizeof record.tag && record.tag[length] != '\0') ++length;
        return std::string_view(record.tag, length);
    }

    // Appends the token of engine bytes [start, end). Its strings are made by
    // their constructors, which copy inline (assign and append are calls
    // into the C++ library).
    void Emit(uint32_t start, uint32_t end, std::string_view tag, TokenKind kind) {
        const uint32_t byteStart = text_.utf8Byte[start];
        const uint32_t byteEnd = text_.utf8Byte[end];
        tokens_.push_back(Token{std::string(utf8_.data() + byteStart, byteEnd - byteStart),
                                std::string(tag), kind, text_.utf8Char[start],
                                text_.utf8Char[end], byteStart, byteEnd});
    }

    std::string_view utf8_;
    const EngineText& text_;
    const CCharset& charset_;
    std::vector<Token>& tokens_;
};

// True when engine offset `offset` (0 .. size) lies between two characters.
bool IsCharBoundary(const EngineText& text, uint32_t offset) {
    return offset == 0 || offset == text.gbk.size() ||
           text.utf8Byte[offset] != text.utf8Byte[offset - 1];
}

}  // namespace

TokenBuilder::TokenBuilder(std::string_view utf8, const EngineText& text, const CCharset& charset,
                           std::vector<Token>& tokens)
    : utf8_(utf8), text_(text), charset_(charset), tokens_(tokens) {
    tokens.clear();
    fits_ = text.utf8Byte.size() == text.gbk.size() + 1 && text.utf8Byte.back() == utf8.size();
    // Every token holds a character at least: reserved once, the array never
    // grows (and is copied) on the way; what a text of long words leaves
    // unused is never touched.
    if (fits_ && !text.utf8Char.empty()) tokens.reserve(text.utf8Char.back());
}

bool TokenBuilder::Add(const WordResult* records, size_t count) {
    if (!fits_) return false;
    TokenWriter writer(utf8_, text_, charset_, tokens_);
    const auto size = static_cast<uint32_t>(text_.gbk.size());
    for (size_t i = 0; i < count; ++i) {
        const WordResult& record = records[i];
        fits_ = false;
        if (record.start < 0 || record.length <= 0) return false;
        const auto start = static_cast<uint32_t>(record.start);
        if (start < pos_ || start > size || static_cast<uint32_t>(record.length) > size - start) {
            return false;
        }
        const uint32_t end = start + static_cast<uint32_t>(record.length);
        // (pos_ is a boundary: the text's start or a record's end checked before.)
        if ((start != pos_ && !IsCharBoundary(text_, start)) || !IsCharBoundary(text_, end)) {
            return false;
        }
        fits_ = true;
        if (pos_ < start) writer.Span(pos_, start, nullptr);  // what the engine skipped
        writer.Span(start, end, &record);
        pos_ = end;
    }
    return true;
}

bool TokenBuilder::Finish() {
    if (!fits_) return false;
    TokenWriter(utf8_, text_, charset_, tokens_).Span(pos_, static_cast<uint32_t>(text_.gbk.size()), nullptr);
    pos_ = static_cast<uint32_t>(text_.gbk.size());
    return true;
}

bool BuildTokens(std::string_view utf8, const EngineText& text, const WordResult* records,
                 size_t count, const CCharset& charset, std::vector<Token>& tokens) {
    TokenBuilder builder(utf8, text, charset, tokens);
    return builder.Add(records, count) && builder.Finish();
}

}  // namespace morvexa

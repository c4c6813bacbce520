#include "api/text/engine_text.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "api/text/gbk_codec.h"

namespace morvexa {
namespace {

constexpr char32_t kZeroWidthJoiner = 0x200D;
// Characters decoded at a time while a text is converted.
constexpr size_t kDecodeWindowChars = 4096;

// Marks that belong to the character before them.
bool IsExtender(char32_t cp) {
    return (cp >= 0xFE00 && cp <= 0xFE0F) ||    // variation selectors
           (cp >= 0xE0100 && cp <= 0xE01EF) ||  // variation selectors supplement
           (cp >= 0x1F3FB && cp <= 0x1F3FF) ||  // emoji skin-tone modifiers
           (cp >= 0xE0020 && cp <= 0xE007F) ||  // tag characters (subdivision flags)
           cp == 0x20E3;                        // combining enclosing keycap
}

bool IsRegionalIndicator(char32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }

// The engine code of a lone character; kNoGbkCode when it needs a stand-in.
uint32_t EngineCodeOf(char32_t cp) { return cp == 0 ? kNoGbkCode : GbkCodeOf(cp); }

// End (exclusive index) of the unit that starts at chars[i].
size_t UnitEnd(const std::vector<Utf8Char>& chars, size_t i) {
    const size_t n = chars.size();
    size_t end = i + 1;
    if (IsRegionalIndicator(chars[i].codePoint) && end < n &&
        IsRegionalIndicator(chars[end].codePoint)) {
        return end + 1;
    }
    bool lacksGbk = EngineCodeOf(chars[i].codePoint) == kNoGbkCode;
    for (;;) {
        while (end < n && IsExtender(chars[end].codePoint)) {
            ++end;
            lacksGbk = true;
        }
        // A joiner links two symbols; between characters GBK has it stands alone.
        if (lacksGbk && end + 1 < n && chars[end].codePoint == kZeroWidthJoiner &&
            EngineCodeOf(chars[end + 1].codePoint) == kNoGbkCode) {
            end += 2;
            continue;
        }
        return end;
    }
}

// Appends the unit chars[i, end) (its first character is the text's
// character number `index`) to `out`.
void AppendUnit(const std::vector<Utf8Char>& chars, size_t i, size_t end, size_t index,
                EngineText& out) {
    uint32_t code = end == i + 1 ? EngineCodeOf(chars[i].codePoint) : kNoGbkCode;
    if (code == kNoGbkCode) {
        code = kStandInCode;
        out.standIns.push_back(static_cast<uint32_t>(out.gbk.size()));
    }
    const uint32_t width = code >= 0x100 ? 2 : 1;
    for (uint32_t b = 0; b < width; ++b) {
        out.utf8Byte.push_back(chars[i].byteStart);
        out.utf8Char.push_back(static_cast<uint32_t>(index));
    }
    if (width == 2) out.gbk += static_cast<char>(code >> 8);
    out.gbk += static_cast<char>(code & 0xFF);
}

}  // namespace

bool EngineText::IsStandIn(uint32_t offset) const {
    return std::binary_search(standIns.begin(), standIns.end(), offset);
}

bool ToEngineText(std::string_view utf8, InvalidUtf8 policy, EngineText& out, Utf8Error& error) {
    out.gbk.clear();
    out.utf8Byte.clear();
    out.utf8Char.clear();
    out.standIns.clear();
    // Reserved, not written: a text of one-byte engine characters needs all
    // of it, a Chinese text two thirds. (Texts of 4 GiB are refused below.)
    if (utf8.size() < std::numeric_limits<uint32_t>::max()) {
        out.gbk.reserve(utf8.size());
        out.utf8Byte.reserve(utf8.size() + 1);
        out.utf8Char.reserve(utf8.size() + 1);
    }

    // Decoded a window of characters at a time, so that the decoded form of
    // a huge text is never held whole. A unit is taken once the character
    // after its end and the one after that are decoded (all UnitEnd reads)
    // or the text has ended; the rest of a window moves to the next one.
    std::vector<Utf8Char> chars;
    size_t pos = 0;          // first byte not decoded yet
    size_t firstIndex = 0;   // code-point index of chars[0]
    for (;;) {
        if (!DecodeUtf8Some(utf8, pos, kDecodeWindowChars, policy, chars, error)) return false;
        const bool ended = pos == utf8.size();
        size_t i = 0;
        while (i < chars.size()) {
            const size_t end = UnitEnd(chars, i);
            if (!ended && end + 2 > chars.size()) break;
            AppendUnit(chars, i, end, firstIndex + i, out);
            i = end;
        }
        if (ended) {
            out.utf8Byte.push_back(static_cast<uint32_t>(utf8.size()));
            out.utf8Char.push_back(static_cast<uint32_t>(firstIndex + chars.size()));
            return true;
        }
        chars.erase(chars.begin(), chars.begin() + static_cast<std::ptrdiff_t>(i));
        firstIndex += i;
    }
}

}  // namespace morvexa

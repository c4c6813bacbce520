#include "api/text/engine_text.h"

#include <algorithm>
#include <cstddef>

#include "api/text/gbk_codec.h"

namespace morvexa {
namespace {

constexpr char32_t kZeroWidthJoiner = 0x200D;

// Marks that belong to the character before them. (Ordered so that most
// characters take two comparisons.)
bool IsExtender(char32_t cp) {
    if (cp < 0xFE00) return cp == 0x20E3;       // combining enclosing keycap
    return cp <= 0xFE0F ||                      // variation selectors
           (cp >= 0xE0100 && cp <= 0xE01EF) ||  // variation selectors supplement
           (cp >= 0x1F3FB && cp <= 0x1F3FF) ||  // emoji skin-tone modifiers
           (cp >= 0xE0020 && cp <= 0xE007F);    // tag characters (subdivision flags)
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

// The engine text being written: gbk, utf8Byte and utf8Char are kept at
// least one entry longer than what is written (`used` engine bytes), so that
// the loops write through pointers; Finish cuts them to their length.
class EngineTextWriter {
public:
    explicit EngineTextWriter(EngineText& out) : out_(out) { out.standIns.clear(); }

    // Room for `bytes` more engine bytes (and the final alignment entry).
    void Room(size_t bytes) {
        const size_t needed = used_ + bytes + 1;
        if (needed <= out_.utf8Byte.size()) return;
        // Only units GBK lacks grow the text beyond its UTF-8 bytes; grown
        // by half at least, such texts are not resized for each of them.
        const size_t size = std::max(needed, out_.utf8Byte.size() + out_.utf8Byte.size() / 2);
        out_.gbk.resize(size);
        out_.utf8Byte.resize(size);
        out_.utf8Char.resize(size);
    }

    // Writes one unit at its byte `byte` and character number `index`
    // (Room must have been made for it).
    void Put(uint32_t code, uint32_t byte, uint32_t index) {
        if (code == kNoGbkCode) {
            code = kStandInCode;
            out_.standIns.push_back(static_cast<uint32_t>(used_));
        }
        used_ = PutCode(code, byte, index, out_.gbk.data(), out_.utf8Byte.data(),
                        out_.utf8Char.data(), used_);
    }

    // Writes the code of a unit at engine offset `at`; returns the offset after it.
    static size_t PutCode(uint32_t code, uint32_t byte, uint32_t index, char* gbk,
                          uint32_t* utf8Byte, uint32_t* utf8Char, size_t at) {
        if (code >= 0x100) {
            gbk[at] = static_cast<char>(code >> 8);
            utf8Byte[at] = byte;
            utf8Char[at] = index;
            ++at;
        }
        gbk[at] = static_cast<char>(code & 0xFF);
        utf8Byte[at] = byte;
        utf8Char[at] = index;
        return at + 1;
    }

    size_t Used() const { return used_; }
    void SetUsed(size_t used) { used_ = used; }
    EngineText& Text() { return out_; }

    // Ends the text at its byte `bytes`, character number `chars`.
    void Finish(uint32_t bytes, uint32_t chars) {
        Room(0);
        out_.utf8Byte[used_] = bytes;
        out_.utf8Char[used_] = chars;
        out_.gbk.resize(used_);
        out_.utf8Byte.resize(used_ + 1);
        out_.utf8Char.resize(used_ + 1);
    }

private:
    EngineText& out_;
    size_t used_ = 0;
};

// True when the fast path takes chars[i] as a unit of its own, as far as
// `chars` shows: a character with a GBK code that no extender follows. (The
// fast path checks the character after it itself.)
bool FastPathTakes(const std::vector<Utf8Char>& chars, size_t i) {
    return EngineCodeOf(chars[i].codePoint) != kNoGbkCode &&
           (i + 1 == chars.size() || !IsExtender(chars[i + 1].codePoint));
}

// Writes the units of utf8 from byte `pos` (where a unit starts; its first
// character is the text's character number `index`) until the text ends, or
// with `handBack` until the next unit is one the fast path takes. Moves pos
// and index past what it wrote. False, filling `error`, at invalid UTF-8
// under InvalidUtf8::kError.
//
// Decoded a window of characters at a time, so that the decoded form of a
// huge text is never held whole. A unit is taken once the character after
// its end and the one after that are decoded (all UnitEnd reads) or the text
// has ended; the rest of a window moves to the next one.
bool WriteUnits(std::string_view utf8, InvalidUtf8 policy, bool handBack, size_t& pos,
                uint32_t& index, std::vector<Utf8Char>& chars, EngineTextWriter& writer,
                Utf8Error& error) {
    chars.clear();
    size_t decoded = pos;  // first byte not decoded yet
    for (;;) {
        if (!DecodeUtf8Some(utf8, decoded, kDecodeWindowChars, policy, chars, error)) return false;
        const bool ended = decoded == utf8.size();
        size_t i = 0;
        while (i < chars.size()) {
            const size_t end = UnitEnd(chars, i);
            if (!ended && end + 2 > chars.size()) break;
            writer.Room(2);
            writer.Put(end == i + 1 ? EngineCodeOf(chars[i].codePoint) : kNoGbkCode,
                       chars[i].byteStart, index + static_cast<uint32_t>(i));
            i = end;
            if (handBack && i < chars.size() && FastPathTakes(chars, i)) {
                pos = chars[i].byteStart;
                index += static_cast<uint32_t>(i);
                return true;
            }
        }
        index += static_cast<uint32_t>(i);
        if (ended) {
            pos = utf8.size();
            return true;
        }
        chars.erase(chars.begin(), chars.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Writes the units of utf8 from byte `pos` on while each is a character with
// a GBK code that no extender follows (valid UTF-8, no NUL), straight from
// the bytes; stops before the first other unit, moving pos and index past
// what it wrote. Each such character has no more engine bytes than UTF-8
// bytes: the caller made Room for the rest of the text.
void WriteFastUnits(std::string_view utf8, size_t& pos, uint32_t& index, EngineTextWriter& writer) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t size = utf8.size();
    EngineText& out = writer.Text();
    char* gbk = out.gbk.data();
    uint32_t* utf8Byte = out.utf8Byte.data();
    uint32_t* utf8Char = out.utf8Char.data();
    size_t used = writer.Used();
    size_t at = pos;
    uint32_t n = index;
    char32_t cp = 0;
    uint32_t length = DecodeValidChar(bytes + at, size - at, cp);
    while (length != 0) {
        const uint32_t code = EngineCodeOf(cp);
        if (code == kNoGbkCode) break;
        const size_t next = at + length;
        char32_t nextCp = 0;
        const uint32_t nextLength =
            next < size ? DecodeValidChar(bytes + next, size - next, nextCp) : 0;
        if (nextLength != 0 && IsExtender(nextCp)) break;
        used = EngineTextWriter::PutCode(code, static_cast<uint32_t>(at), n, gbk, utf8Byte,
                                         utf8Char, used);
        ++n;
        at = next;
        cp = nextCp;
        length = nextLength;
    }
    writer.SetUsed(used);
    pos = at;
    index = n;
}

}  // namespace

bool EngineText::IsStandIn(uint32_t offset) const {
    return std::binary_search(standIns.begin(), standIns.end(), offset);
}

bool ToEngineText(std::string_view utf8, InvalidUtf8 policy, EngineText& out, Utf8Error& error) {
    return ToEngineText(utf8, policy, EnginePath::kFast, out, error);
}

bool ToEngineText(std::string_view utf8, InvalidUtf8 policy, EnginePath path, EngineText& out,
                  Utf8Error& error) {
    if (!FitsOffsets(utf8, error)) return false;
    EngineTextWriter writer(out);
    std::vector<Utf8Char> chars;  // the general path's window
    size_t pos = 0;
    uint32_t index = 0;
    while (pos < utf8.size()) {
        if (path == EnginePath::kFast) {
            writer.Room(utf8.size() - pos);
            WriteFastUnits(utf8, pos, index, writer);
            if (pos == utf8.size()) break;
        }
        const bool handBack = path == EnginePath::kFast;
        if (!WriteUnits(utf8, policy, handBack, pos, index, chars, writer, error)) return false;
    }
    writer.Finish(static_cast<uint32_t>(utf8.size()), index);
    return true;
}

}  // namespace morvexa

#include "tools/token_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "tools/line_codec.h"
#include "tools/text_util.h"

namespace morvexa {
namespace {

// The characters a format escapes: each listed byte becomes a backslash and
// its letter.
struct EscapeSet {
    bool escaped[128] = {};
    constexpr explicit EscapeSet(std::string_view bytes) {
        for (char c : bytes) escaped[static_cast<unsigned char>(c)] = true;
    }
};

char EscapeLetter(unsigned char c) {
    switch (c) {
        case ' ': return 's';
        case '\t': return 't';
        case '\r': return 'r';
        default: return static_cast<char>(c);
    }
}

// A three-byte UTF-8 character outside the surrogates at word[i] (most of
// Chinese text): no need to ask InvalidUtf8Subpart.
bool IsPlainThreeByteCharacter(std::string_view word, std::size_t i) {
    if (i + 2 >= word.size()) return false;
    const auto lead = static_cast<unsigned char>(word[i]);
    const auto second = static_cast<unsigned char>(word[i + 1]);
    const auto third = static_cast<unsigned char>(word[i + 2]);
    return lead >= 0xE1 && lead <= 0xEF && lead != 0xED && (second & 0xC0) == 0x80 &&
           (third & 0xC0) == 0x80;
}

// Bytes of the well-formed UTF-8 character led by `lead`.
std::size_t CharacterBytes(unsigned char lead) { return lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

// Appends `word` printable (each maximal invalid subpart of UTF-8 as U+FFFD,
// as AppendPrintableUtf8 writes it) with the characters of `escapes`
// escaped, in one pass that copies the stretches between them at once. (An
// invalid subpart never holds an ASCII byte, so escaping the printable text
// and escaping as it is made agree.)
void AppendEscaped(std::string_view word, const EscapeSet& escapes, std::string* out) {
    std::size_t copied = 0, i = 0;
    while (i < word.size()) {
        const auto b = static_cast<unsigned char>(word[i]);
        if (b < 0x80) {
            if (escapes.escaped[b]) {
                out->append(word.data() + copied, i - copied);
                out->push_back('\\');
                out->push_back(EscapeLetter(b));
                copied = i + 1;
            }
            ++i;
        } else if (IsPlainThreeByteCharacter(word, i)) {
            i += 3;
        } else if (const std::size_t invalid = InvalidUtf8Subpart(word, i); invalid == 0) {
            i += CharacterBytes(b);
        } else {
            out->append(word.data() + copied, i - copied);
            AppendPrintableUtf8(word.substr(i, invalid), out);
            i += invalid;
            copied = i;
        }
    }
    out->append(word.data() + copied, word.size() - copied);
}

constexpr EscapeSet kTextEscapes(std::string_view("\\/ \t\r", 5));
constexpr EscapeSet kTsvEscapes(std::string_view("\\\t\r", 3));
// Bytes of a line's own text written at a time, and of output gathered
// before a spill.
constexpr std::size_t kChunkBytes = std::size_t{1} << 16;

void AppendJsonString(std::string_view s, std::string* out) {
    std::string printable;
    AppendPrintableUtf8(s, &printable);
    out->push_back('"');
    *out += JsonEscape(printable);
    out->push_back('"');
}

void AppendNumber(std::uint64_t n, std::string* out) { *out += std::to_string(n); }

// A weight as an integer when it is one, else with six significant digits.
void AppendWeight(double weight, std::string* out) {
    if (std::floor(weight) == weight && std::fabs(weight) < 1e15) {
        *out += std::to_string(static_cast<long long>(weight));
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%g", weight);
    *out += text;
}

struct Offsets {
    std::size_t byteStart, byteEnd;
};

Offsets OriginalBytes(const AnalysedLine& line, const Token& t) {
    if (line.byteOffsets == nullptr || line.byteOffsets->Empty()) return {t.byteStart, t.byteEnd};
    return {line.byteOffsets->At(t.charStart), line.byteOffsets->At(t.charEnd)};
}

void AppendJsonKeywords(const std::vector<Keyword>& keywords, bool tagged, std::string* out) {
    *out += "\"keywords\":[";
    bool first = true;
    for (const Keyword& k : keywords) {
        *out += first ? "{\"word\":" : ",{\"word\":";
        first = false;
        AppendJsonString(k.word, out);
        if (tagged) {
            *out += ",\"tag\":";
            AppendJsonString(k.tag, out);
        }
        *out += ",\"weight\":";
        AppendWeight(k.weight, out);
        out->push_back('}');
    }
    out->push_back(']');
}

void WriteKeywordJson(const AnalysedLine& line, bool tagged, std::string* out) {
    *out += "{\"text\":";
    AppendJsonString(line.text, out);
    out->push_back(',');
    AppendJsonKeywords(*line.keywords, tagged, out);
    *out += "}\n";
}

void WriteKeywordText(const std::vector<Keyword>& keywords, bool tagged, std::string* out) {
    bool first = true;
    for (const Keyword& k : keywords) {
        if (!first) out->push_back(' ');
        first = false;
        AppendEscaped(k.word, kTextEscapes, out);
        if (tagged) {
            out->push_back('/');
            *out += k.tag;
        }
        out->push_back(':');
        AppendWeight(k.weight, out);
    }
    out->push_back('\n');
}

void WriteKeywordTsv(const std::vector<Keyword>& keywords, bool tagged, std::string* out) {
    for (const Keyword& k : keywords) {
        AppendEscaped(k.word, kTsvEscapes, out);
        out->push_back('\t');
        if (tagged) {
            *out += k.tag;
            out->push_back('\t');
        }
        AppendWeight(k.weight, out);
        out->push_back('\n');
    }
    out->push_back('\n');
}

}  // namespace

void WriteAnalysedLine(const AnalysedLine& line, OutputFormat format, bool tagged, std::string* out) {
    if (line.keywords != nullptr) {
        if (format == OutputFormat::kJson) WriteKeywordJson(line, tagged, out);
        else if (format == OutputFormat::kTsv) WriteKeywordTsv(*line.keywords, tagged, out);
        else WriteKeywordText(*line.keywords, tagged, out);
        return;
    }
    LineTokenWriter writer(line, format, tagged);
    writer.Begin(out);
    writer.Add(*line.tokens, out);
    writer.End(out);
}

LineTokenWriter::LineTokenWriter(const AnalysedLine& line, OutputFormat format, bool tagged, Spill spill)
    : line_(line), format_(format), tagged_(tagged), spill_(std::move(spill)) {}

void LineTokenWriter::Begin(std::string* out) {
    if (format_ == OutputFormat::kJson) {
        AppendText("{\"text\":", true, out);
        *out += ",\"words\":[";
    }
}

void LineTokenWriter::Add(const std::vector<Token>& batch, std::string* out) {
    for (const Token& t : batch) {
        switch (format_) {
            case OutputFormat::kText:
                if (!first_) out->push_back(' ');
                AppendEscaped(t.text, kTextEscapes, out);
                if (tagged_) {
                    out->push_back('/');
                    *out += t.tag;
                }
                break;
            case OutputFormat::kTsv:
                AppendEscaped(t.text, kTsvEscapes, out);
                out->push_back('\t');
                if (tagged_) {
                    *out += t.tag;
                    out->push_back('\t');
                }
                AppendNumber(OriginalBytes(line_, t).byteStart, out);
                out->push_back('\n');
                break;
            case OutputFormat::kJson: AddJson(t, out); break;
            case OutputFormat::kConll: AddConll(t, out); break;
        }
        first_ = false;
        lastCharEnd_ = t.charEnd;
        if (spill_ && out->size() > kChunkBytes) spill_(out);
    }
}

void LineTokenWriter::End(std::string* out) {
    switch (format_) {
        case OutputFormat::kText:
        case OutputFormat::kTsv: out->push_back('\n'); break;
        case OutputFormat::kJson: *out += "]}\n"; break;
        case OutputFormat::kConll:
            if (words_ == 0) break;
            // No space after the last word that the line's end follows at once.
            WriteConllRow(pendingWord_, lastCharEnd_ > pendingWord_.charEnd, out);
            out->push_back('\n');
            break;
    }
}

void LineTokenWriter::AddJson(const Token& t, std::string* out) {
    *out += first_ ? "{\"word\":" : ",{\"word\":";
    AppendJsonString(t.text, out);
    if (tagged_) {
        *out += ",\"tag\":";
        AppendJsonString(t.tag, out);
    }
    *out += ",\"kind\":\"";
    *out += TokenKindName(t.kind);
    *out += "\",\"start\":";
    AppendNumber(t.charStart, out);
    *out += ",\"end\":";
    AppendNumber(t.charEnd, out);
    const Offsets bytes = OriginalBytes(line_, t);
    *out += ",\"byteStart\":";
    AppendNumber(bytes.byteStart, out);
    *out += ",\"byteEnd\":";
    AppendNumber(bytes.byteEnd, out);
    out->push_back('}');
}

// White space is left out; a line without words gives no sentence.
void LineTokenWriter::AddConll(const Token& t, std::string* out) {
    if (t.kind == TokenKind::kWhitespace) return;
    if (words_ == 0) {
        *out += "# sent_id = ";
        AppendNumber(line_.number, out);
        AppendText("\n# text = ", false, out);
        out->push_back('\n');
    } else {
        // No space after a word that the next one follows at once.
        WriteConllRow(pendingWord_, t.charStart > pendingWord_.charEnd, out);
    }
    ++words_;
    pendingWord_ = t;
}

void LineTokenWriter::WriteConllRow(const Token& t, bool spaceAfter, std::string* out) {
    AppendNumber(words_, out);
    out->push_back('\t');
    AppendPrintableUtf8(t.text, out);
    *out += "\t_\t_\t";
    *out += tagged_ && !t.tag.empty() ? t.tag : "_";
    *out += "\t_\t_\t_\t_\t";
    if (!spaceAfter) *out += "SpaceAfter=No|";
    *out += "TokenRange=";
    AppendNumber(t.charStart, out);
    out->push_back(':');
    AppendNumber(t.charEnd, out);
    out->push_back('\n');
}

// Appends `prefix` and the line's text, printable (json: as a JSON string),
// a chunk at a time, each cut before a byte that starts a character so that
// no invalid sequence is cut either; spills after each chunk.
void LineTokenWriter::AppendText(std::string_view prefix, bool json, std::string* out) {
    *out += prefix;
    if (json) out->push_back('"');
    const std::string_view text = line_.text;
    std::string printable;
    for (std::size_t from = 0; from < text.size();) {
        std::size_t to = std::min(text.size(), from + kChunkBytes);
        while (to < text.size() && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80) ++to;
        const std::string_view chunk = text.substr(from, to - from);
        if (json) {
            printable.clear();
            AppendPrintableUtf8(chunk, &printable);
            *out += JsonEscape(printable);
        } else {
            AppendPrintableUtf8(chunk, out);
        }
        from = to;
        if (spill_ && out->size() > kChunkBytes) spill_(out);
    }
    if (json) out->push_back('"');
}
void WriteDocumentKeywords(const std::vector<Keyword>& keywords, OutputFormat format, bool tagged,
                           std::string* out) {
    if (format == OutputFormat::kJson) {
        out->push_back('{');
        AppendJsonKeywords(keywords, tagged, out);
        *out += "}\n";
    } else if (format == OutputFormat::kTsv) {
        WriteKeywordTsv(keywords, tagged, out);
    } else {
        WriteKeywordText(keywords, tagged, out);
    }
}

}  // namespace morvexa

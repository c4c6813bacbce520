#include "tools/token_writer.h"

#include <cmath>
#include <cstdio>

#include "tools/line_codec.h"
#include "tools/text_util.h"

namespace morvexa {
namespace {

// Appends `word` with the escapes of `escapes` ("\\/ \t\r" chosen per
// format): each listed character becomes a backslash and its letter.
void AppendEscaped(std::string_view word, std::string_view escapes, std::string* out) {
    if (word.find_first_of(escapes) == std::string_view::npos) {
        AppendPrintableUtf8(word, out);
        return;
    }
    std::string printable;
    AppendPrintableUtf8(word, &printable);
    for (char c : printable) {
        if (escapes.find(c) == std::string_view::npos) {
            out->push_back(c);
            continue;
        }
        out->push_back('\\');
        switch (c) {
            case ' ': out->push_back('s'); break;
            case '\t': out->push_back('t'); break;
            case '\r': out->push_back('r'); break;
            default: out->push_back(c);
        }
    }
}

constexpr std::string_view kTextEscapes("\\/ \t\r", 5);
constexpr std::string_view kTsvEscapes("\\\t\r", 3);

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
    if (line.byteOffsets == nullptr || line.byteOffsets->empty()) return {t.byteStart, t.byteEnd};
    return {(*line.byteOffsets)[t.charStart], (*line.byteOffsets)[t.charEnd]};
}

void WriteText(const std::vector<Token>& tokens, bool tagged, std::string* out) {
    bool first = true;
    for (const Token& t : tokens) {
        if (!first) out->push_back(' ');
        first = false;
        AppendEscaped(t.text, kTextEscapes, out);
        if (tagged) {
            out->push_back('/');
            *out += t.tag;
        }
    }
    out->push_back('\n');
}

void WriteTsv(const AnalysedLine& line, bool tagged, std::string* out) {
    for (const Token& t : *line.tokens) {
        AppendEscaped(t.text, kTsvEscapes, out);
        out->push_back('\t');
        if (tagged) {
            *out += t.tag;
            out->push_back('\t');
        }
        AppendNumber(OriginalBytes(line, t).byteStart, out);
        out->push_back('\n');
    }
    out->push_back('\n');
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

void WriteJson(const AnalysedLine& line, bool tagged, std::string* out) {
    *out += "{\"text\":";
    AppendJsonString(line.text, out);
    if (line.keywords != nullptr) {
        out->push_back(',');
        AppendJsonKeywords(*line.keywords, tagged, out);
        *out += "}\n";
        return;
    }
    *out += ",\"words\":[";
    bool first = true;
    for (const Token& t : *line.tokens) {
        *out += first ? "{\"word\":" : ",{\"word\":";
        first = false;
        AppendJsonString(t.text, out);
        if (tagged) {
            *out += ",\"tag\":";
            AppendJsonString(t.tag, out);
        }
        *out += ",\"kind\":\"";
        *out += TokenKindName(t.kind);
        *out += "\",\"start\":";
        AppendNumber(t.charStart, out);
        *out += ",\"end\":";
        AppendNumber(t.charEnd, out);
        const Offsets bytes = OriginalBytes(line, t);
        *out += ",\"byteStart\":";
        AppendNumber(bytes.byteStart, out);
        *out += ",\"byteEnd\":";
        AppendNumber(bytes.byteEnd, out);
        out->push_back('}');
    }
    *out += "]}\n";
}

void WriteConll(const AnalysedLine& line, bool tagged, std::string* out) {
    const std::vector<Token>& tokens = *line.tokens;
    std::vector<const Token*> words;
    for (const Token& t : tokens) {
        if (t.kind != TokenKind::kWhitespace) words.push_back(&t);
    }
    if (words.empty()) return;
    *out += "# sent_id = ";
    AppendNumber(line.number, out);
    *out += "\n# text = ";
    AppendPrintableUtf8(line.text, out);
    out->push_back('\n');
    for (std::size_t i = 0; i < words.size(); ++i) {
        const Token& t = *words[i];
        AppendNumber(i + 1, out);
        out->push_back('\t');
        AppendPrintableUtf8(t.text, out);
        *out += "\t_\t_\t";
        *out += tagged && !t.tag.empty() ? t.tag : "_";
        *out += "\t_\t_\t_\t_\t";
        // No space after a token that the next one (or the line's end)
        // follows at once.
        const bool spaceAfter = i + 1 < words.size() ? words[i + 1]->charStart > t.charEnd
                                                      : tokens.back().charEnd > t.charEnd;
        if (!spaceAfter) *out += "SpaceAfter=No|";
        *out += "TokenRange=";
        AppendNumber(t.charStart, out);
        out->push_back(':');
        AppendNumber(t.charEnd, out);
        out->push_back('\n');
    }
    out->push_back('\n');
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
        if (format == OutputFormat::kJson) WriteJson(line, tagged, out);
        else if (format == OutputFormat::kTsv) WriteKeywordTsv(*line.keywords, tagged, out);
        else WriteKeywordText(*line.keywords, tagged, out);
        return;
    }
    switch (format) {
        case OutputFormat::kText: WriteText(*line.tokens, tagged, out); break;
        case OutputFormat::kTsv: WriteTsv(line, tagged, out); break;
        case OutputFormat::kJson: WriteJson(line, tagged, out); break;
        case OutputFormat::kConll: WriteConll(line, tagged, out); break;
    }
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

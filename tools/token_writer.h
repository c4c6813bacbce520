// The output formats of the analysis: one input line's tokens (or keywords)
// as text, tsv, json or conll lines.
//
//   text   word/tag pairs separated by one space. In a word, '\' is written
//          "\\", '/' "\/", a space "\s", a tab "\t" and a carriage return "\r",
//          so the line splits at spaces and each item at its last '/'.
//   tsv    word TAB tag TAB byte offset, one token per line, and an empty
//          line after each input line; in a word '\' is "\\", a tab "\t" and
//          a carriage return "\r".
//   json   one object per input line (JSON Lines): the text and its tokens
//          with kind, offsets in characters (start, end) and bytes
//          (byteStart, byteEnd) of the original line.
//   conll  CoNLL-U: "# sent_id" (the number of the line in the whole input)
//          and "# text" comments, one row per token (white space left out)
//          with the tag as XPOS and MISC "SpaceAfter=No" and
//          "TokenRange=START:END" (characters), an empty line after each
//          sentence; a line without tokens gives no sentence.
//
// Byte offsets count bytes of the line as read (GBK bytes for GBK input);
// a byte order mark is not part of the line.
#ifndef MORVEXA_TOOLS_TOKEN_WRITER_H
#define MORVEXA_TOOLS_TOKEN_WRITER_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "morvexa.hpp"
#include "tools/analyze_settings.h"
#include "tools/char_byte_offsets.h"

namespace morvexa {

// One analysed line as the writer sees it. `byteOffsets`, when not empty,
// gives the original byte offset of each character offset (GBK input);
// otherwise the tokens' own byte offsets are the original ones.
struct AnalysedLine {
    std::string_view text;  // UTF-8
    const std::vector<Token>* tokens = nullptr;
    const std::vector<Keyword>* keywords = nullptr;
    const CharByteOffsets* byteOffsets = nullptr;
    std::uint64_t number = 0;  // of the line in the whole input, from 1
};

// Appends the output of one line in `format` to *out (UTF-8). `tagged`
// writes tags. Keywords are written in text, tsv and json only.
void WriteAnalysedLine(const AnalysedLine& line, OutputFormat format, bool tagged, std::string* out);

// The output of one line's tokens written as they come, batch by batch
// (Analyzer::Tokens with a sink), byte for byte that of WriteAnalysedLine:
// Begin, Add for each batch in order, End. Each appends to *out; `spill`,
// when given, is called whenever *out holds more than a chunk (64 KB) and
// may take what *out holds.
class LineTokenWriter {
public:
    using Spill = std::function<void(std::string* out)>;

    // `line` without tokens or keywords; it must outlive the writer.
    LineTokenWriter(const AnalysedLine& line, OutputFormat format, bool tagged, Spill spill = {});
    void Begin(std::string* out);
    void Add(const std::vector<Token>& batch, std::string* out);
    void End(std::string* out);

private:
    void AddJson(const Token& t, std::string* out);
    void AddConll(const Token& t, std::string* out);
    void WriteConllRow(const Token& t, bool spaceAfter, std::string* out);
    void AppendText(std::string_view prefix, bool json, std::string* out);

    const AnalysedLine& line_;
    const OutputFormat format_;
    const bool tagged_;
    const Spill spill_;
    bool first_ = true;     // no token written yet
    std::size_t lastCharEnd_ = 0;  // of the last token so far
    // conll: the last word, written once the next one (or the end) shows
    // whether a space follows it.
    Token pendingWord_;
    std::size_t words_ = 0;  // words seen (the pending one included)
};

// Appends the keywords of a whole document in `format` (text, tsv or json).
void WriteDocumentKeywords(const std::vector<Keyword>& keywords, OutputFormat format, bool tagged,
                           std::string* out);

}  // namespace morvexa

#endif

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
#include <string>
#include <string_view>
#include <vector>

#include "morvexa.hpp"
#include "tools/analyze_settings.h"

namespace morvexa {

// One analysed line as the writer sees it. `byteOffsets`, when not empty,
// gives the original byte offset of each character offset (GBK input);
// otherwise the tokens' own byte offsets are the original ones.
struct AnalysedLine {
    std::string_view text;  // UTF-8
    const std::vector<Token>* tokens = nullptr;
    const std::vector<Keyword>* keywords = nullptr;
    const std::vector<std::size_t>* byteOffsets = nullptr;
    std::uint64_t number = 0;  // of the line in the whole input, from 1
};

// Appends the output of one line in `format` to *out (UTF-8). `tagged`
// writes tags. Keywords are written in text, tsv and json only.
void WriteAnalysedLine(const AnalysedLine& line, OutputFormat format, bool tagged, std::string* out);

// Appends the keywords of a whole document in `format` (text, tsv or json).
void WriteDocumentKeywords(const std::vector<Keyword>& keywords, OutputFormat format, bool tagged,
                           std::string* out);

}  // namespace morvexa

#endif

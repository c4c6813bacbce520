// Reader of the training corpus: one paragraph per line (CRLF, LF or a lone
// CR), a paragraph id token first, then word/tag tokens separated by spaces;
// bracketed compounds look like [w1/t1 w2/t2]tag. Text is GBK throughout.
#ifndef MORVEXA_TRAIN_CORPUS_READER_H
#define MORVEXA_TRAIN_CORPUS_READER_H

#include <string>
#include <vector>

namespace morvexa {

struct CorpusWord {
    std::string text;  // GBK
    std::string tag;   // corpus tag, e.g. "n", "nr", "w"
};

// A bracketed compound: words [first, last] of the paragraph, with its tag.
struct CorpusCompound {
    int first = 0;
    int last = 0;
    std::string tag;
};

struct CorpusParagraph {
    std::string id;   // the paragraph id (date, page, article, sentence); empty when the line has none
    int day = 0;      // DD of the id, 0 when unknown
    std::vector<CorpusWord> words;
    std::vector<CorpusCompound> compounds;
};

// Parses one line. A first token that looks like a paragraph id
// (digits and dashes tagged "m") becomes the id; malformed tokens (no "/"
// or an empty word or tag) are skipped. Returns false for a line without
// any word.
bool ParseCorpusLine(const std::string& line, CorpusParagraph* paragraph);

// Reads the whole file at `path` into *bytes. False when it cannot be opened.
bool ReadFileText(const std::string& path, std::string* bytes);

// Splits a file's bytes into lines at CRLF, LF or a lone CR.
std::vector<std::string> SplitLines(const std::string& bytes);

// Reads every paragraph of the corpus file. False when it cannot be read.
bool ReadCorpus(const std::string& path, std::vector<CorpusParagraph>* paragraphs);

// The paragraph text: its words joined without separator.
std::string ParagraphText(const CorpusParagraph& paragraph);

}  // namespace morvexa

#endif

/*
 * Parses the tagged training corpus into paragraphs. The file is read whole as raw bytes and split
 * into lines. Each line is tokenized on spaces and tabs and turned into word/tag pairs, with an
 * optional leading id and bracketed compounds recorded as word index ranges. Lines that yield no
 * word are dropped.
 */
#include "train/corpus_reader.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace morvexa {
namespace {

// An empty string is not a tag. Any non-letter, including a digit or ']', rejects it.
bool IsAsciiTag(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// Requires at least 8 characters because the day is read from positions 6 and 7.
bool LooksLikeParagraphId(const std::string& word) {
    if (word.size() < 8) return false;
    for (char c : word) {
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-') return false;
    }
    return true;
}

}  // namespace

// Empty lines between separators are kept as empty strings, but a trailing separator adds no empty
// line. For example, "a\n\nb\r\n" gives ["a", "", "b"].
std::vector<std::string> SplitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) lines.push_back(current);
    return lines;
}

// Worked example: "[A/ns B/n]nt" gives words A/ns and B/n, plus the compound {first, last, "nt"}
// spanning them.
bool ParseCorpusLine(const std::string& line, CorpusParagraph* paragraph) {
    *paragraph = CorpusParagraph();
    std::vector<std::string> tokens;
    size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
        size_t end = pos;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        if (end > pos) tokens.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    int compoundStart = -1;
    for (size_t t = 0; t < tokens.size(); ++t) {
        std::string token = tokens[t];
        // The tag part is ASCII letters, so the last "/" separates word and
        // tag; a compound's closing "]tag" follows the word's tag.
        const size_t slash = token.rfind('/');
        // Also skips tokens starting with '/', whose word would be empty.
        if (slash == std::string::npos || slash == 0) continue;
        std::string word = token.substr(0, slash);
        std::string tag = token.substr(slash + 1);
        std::string compoundTag;
        const size_t bracket = tag.find(']');
        if (bracket != std::string::npos) {
            compoundTag = tag.substr(bracket + 1);
            tag = tag.substr(0, bracket);
        }
        bool opens = false;
        // A lone "[" is kept as a word, so only a '[' followed by more text opens a compound.
        if (word.size() > 1 && word[0] == '[') {
            opens = true;
            word = word.substr(1);
        }
        if (!IsAsciiTag(tag) || word.empty()) continue;
        if (t == 0 && tag == "m" && LooksLikeParagraphId(word)) {
            paragraph->id = word;
            // Worked example: id "00000012-01" gives day 12.
            if (word.size() >= 8) paragraph->day = (word[6] - '0') * 10 + (word[7] - '0');
            continue;
        }
        // Only one open position is tracked, so a second '[' before a close moves the start. A
        // close without a matching open records nothing.
        if (opens) compoundStart = static_cast<int>(paragraph->words.size());
        paragraph->words.push_back({word, tag});
        if (!compoundTag.empty() && compoundStart >= 0) {
            if (IsAsciiTag(compoundTag)) {
                paragraph->compounds.push_back(
                    {compoundStart, static_cast<int>(paragraph->words.size()) - 1, compoundTag});
            }
            // The open position is cleared even when the compound tag is rejected, so that tag
            // does not leak into a later compound.
            compoundStart = -1;
        }
    }
    return !paragraph->words.empty();
}

bool ReadFileText(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    *bytes = buffer.str();
    return true;
}

// The output is cleared only after the file opened, so on failure *paragraphs keeps its old
// contents.
bool ReadCorpus(const std::string& path, std::vector<CorpusParagraph>* paragraphs) {
    std::string text;
    if (!ReadFileText(path, &text)) return false;
    paragraphs->clear();
    for (const std::string& line : SplitLines(text)) {
        CorpusParagraph paragraph;
        if (ParseCorpusLine(line, &paragraph)) paragraphs->push_back(std::move(paragraph));
    }
    return true;
}

// Nothing is inserted between words, so a word's byte offset is the sum of the sizes of the words
// before it.
std::string ParagraphText(const CorpusParagraph& paragraph) {
    std::string text;
    for (const CorpusWord& w : paragraph.words) text += w.text;
    return text;
}

}  // namespace morvexa

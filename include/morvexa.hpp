// Morvexa C++ interface: UTF-8 text in, words with parts of speech and exact
// offsets out. Exported from libmorvexa.so; link with it alone.
//
//   morvexa::Model model("/path/to/model");          // the directory holding Configure.xml
//   morvexa::Analyzer analyzer(model);               // one per thread
//   for (const morvexa::Token& t : analyzer.Tokens("王小明在上海。")) use(t.text, t.tag);
//   analyzer.Tokens(hugeText, morvexa::Mode::kDefault,      // tokens in batches
//                   [&](std::vector<morvexa::Token>& batch) { write(batch); });
//
// Text: every text given and returned is UTF-8; tags are ASCII. Characters
// the model's GBK alphabet lacks (emoji, flags, keycaps, Hangul, kana
// outside GBK, rare ideographs, ¥ © € NBSP ZWSP, ...) are never lost: each
// one (with its modifiers, joiners and selectors, a flag as one) comes back
// as a token of its own, kind kSymbol, tag kSymbolTag, at its place.
//
// Offsets: charStart/charEnd count Unicode code points of the text given,
// byteStart/byteEnd its bytes; both end-exclusive. With
// InvalidUtf8::kReplace an invalid byte sequence counts as one code point
// (one U+FFFD) but its token's text holds the original bytes.
//
// Errors: every failure throws morvexa::Error or a subclass (ModelError,
// TextError); std::bad_alloc may pass through. A function that throws
// leaves models and analysers usable; only LoadUserDict may have taken in
// part of its words when memory runs out.
//
// Threads: a Model may be copied and used from any number of threads at
// once. An Analyzer belongs to one thread at a time; analysers on different
// threads run at the same time, with no lock held beyond a shared one on the
// user words (AddUserWord, DeleteUserWord and LoadUserDict wait for running
// analyses of the same process and make later ones wait meanwhile).
//
// Lifetimes: an Analyzer keeps its model's stores alive; a Model may be
// destroyed while analysers built from it still run.
//
// The C functions of morvexa.h (GBK text, one process-wide model) are
// independent of this interface: their user dictionary is not a Model's.
#ifndef MORVEXA_HPP
#define MORVEXA_HPP

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#define MORVEXA_CXX_API __attribute__((visibility("default")))

namespace morvexa {

// Every failure of the C++ interface.
class MORVEXA_CXX_API Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    ~Error() override;
};

// A model that cannot be loaded. file() is the path of the file that is
// missing or damaged (Configure.xml or a file of the data directory).
class MORVEXA_CXX_API ModelError : public Error {
public:
    ModelError(const std::string& message, std::string file);
    ~ModelError() override;
    const std::string& file() const;

private:
    std::string file_;
};

// Text that is no valid UTF-8 (InvalidUtf8::kError). byteOffset() is the
// offset of the first byte of the first invalid sequence.
class MORVEXA_CXX_API TextError : public Error {
public:
    TextError(const std::string& message, std::size_t byteOffset);
    ~TextError() override;
    std::size_t byteOffset() const;

private:
    std::size_t byteOffset_;
};

// Tag names: kFine the model's full tag set, kFirst the first letter of each
// tag, kPku the PKU tag set, kPkuFirst the first letter of the PKU tags.
// kSymbolTag is the same in every tag set.
enum class TagSet { kFine, kFirst, kPku, kPkuFirst };

// kSearch: also the dictionary parts of words of three or more characters
// (two-character parts; for words of four or more also three-character
// parts), so that an index finds 清华 and 大学 in 清华大学. A part is a kWord
// token with the first tag of its dictionary entry.
enum class Mode { kDefault, kSearch };

// kError: invalid UTF-8 throws TextError. kReplace: each maximal invalid
// subpart is taken as one U+FFFD (a kSymbol token over the invalid bytes).
enum class InvalidUtf8 { kError, kReplace };

// What a token is, by the first rule that applies:
//   kSymbol       a character (unit) the model's alphabet lacks, or text the
//                 engine dropped that is no white space
//   kUser         a user word (Model::AddUserWord, LoadUserDict)
//   kName         a recognised person name
//   kWhitespace   white space only (ASCII blanks, line breaks, U+3000)
//   kPunctuation  punctuation only
//   kNumber       a number (digits or numerals, with their signs and marks)
//   kWord         a word of the model's dictionary
//   kUnknown      anything else (unknown words, letter strings, places and
//                 organisations the engine built)
enum class TokenKind { kWord, kUnknown, kName, kUser, kNumber, kPunctuation, kWhitespace, kSymbol };

// The name of a kind as the program's json, the bindings and the database
// integrations print it: "word", "unknown", "name", "user", "number",
// "punctuation", "whitespace", "symbol".
constexpr const char* TokenKindName(TokenKind kind) noexcept {
    switch (kind) {
        case TokenKind::kWord: return "word";
        case TokenKind::kUnknown: return "unknown";
        case TokenKind::kName: return "name";
        case TokenKind::kUser: return "user";
        case TokenKind::kNumber: return "number";
        case TokenKind::kPunctuation: return "punctuation";
        case TokenKind::kWhitespace: return "whitespace";
        case TokenKind::kSymbol: return "symbol";
    }
    return "unknown";
}

// kCounts: the engine's keywords, weighted by the number of occurrences in
// the text, the tag and the length (an integer weight). kTfIdf: the share of
// the text's words that are the word times its inverse document frequency in
// the training corpus (Data/CoreDict.idf; a word the corpus lacks takes the
// table's median); words of one character, punctuation, function words,
// pronouns and numerals are left out. A model without the table falls back
// to kCounts.
enum class KeywordMethod { kTfIdf, kCounts };

// Tag of kSymbol tokens.
inline constexpr const char* kSymbolTag = "x";

struct Token {
    std::string text;  // the original UTF-8 bytes of the token
    std::string tag;   // in the analyser's tag set; empty when tags are off
    TokenKind kind = TokenKind::kUnknown;
    std::size_t charStart = 0, charEnd = 0;  // code points of the text, [start, end)
    std::size_t byteStart = 0, byteEnd = 0;  // bytes of the text, [start, end)
};

// A distinct word of a text; heavier first. tag is in the analyser's tag set
// (empty when tags are off).
struct Keyword {
    std::string word;
    std::string tag;
    double weight = 0;
};

struct AnalyzerOptions {
    TagSet tagSet = TagSet::kFine;
    bool tags = true;
    InvalidUtf8 invalidUtf8 = InvalidUtf8::kError;
    // Traditional characters are analysed as their Simplified forms (the
    // model's one-to-one table); tokens keep the original characters and
    // offsets. Off: Traditional text is analysed as it is.
    bool foldTraditional = true;
};

// A loaded model directory (the one holding Configure.xml). Loading is
// quiet: nothing is printed, no file written, the working directory not
// changed. Models of the same directory (same canonical path) share one set
// of stores and one set of user words, for as long as any Model or Analyzer
// of it lives. Copies share. Thread-safe.
class MORVEXA_CXX_API Model {
public:
    // Throws ModelError naming the file when Configure.xml or a required
    // model file is missing, unreadable or damaged.
    explicit Model(const std::string& baseDir);
    ~Model();
    Model(const Model&);
    Model& operator=(const Model&);
    Model(Model&&) noexcept;
    Model& operator=(Model&&) noexcept;

    // The canonical path of the model directory.
    const std::string& directory() const;
    // One line per optional file that Configure.xml switches on but that
    // could not be loaded and was dropped ("path: reason").
    const std::vector<std::string>& warnings() const;

    // User words, shared by every analyser of this model directory (those
    // built before as well), in memory only. A word is UTF-8 of 1 to 1023
    // GBK bytes without white space, every character in the model's
    // alphabet; the tag 1 to 7 printable ASCII characters. Adding a word
    // again replaces its tag. Throws Error for a word or tag that breaks
    // these rules.
    void AddUserWord(std::string_view word, std::string_view tag = "n");
    // False when the word is no current user word.
    bool DeleteUserWord(std::string_view word);
    // Adds the words of a UTF-8 text file of lines "word [freq] [tag]"
    // (blanks or tabs between; freq, a non-negative integer, is accepted and
    // not used; tag "n" when absent). Empty lines and lines starting with '#'
    // are skipped. Returns the number of words taken in; each malformed line
    // is skipped and reported in *problems ("line N: reason") when given.
    // Throws Error when the file cannot be read.
    std::size_t LoadUserDict(const std::string& path, std::vector<std::string>* problems = nullptr);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
    friend class Analyzer;
};

// One analysis engine of its own over a model. Use one per thread; a
// moved-from analyser may only be assigned to or destroyed.
class MORVEXA_CXX_API Analyzer {
public:
    // Throws Error when no engine can be built (no memory for it).
    explicit Analyzer(const Model& model, AnalyzerOptions options = {});
    ~Analyzer();
    Analyzer(Analyzer&&) noexcept;
    Analyzer& operator=(Analyzer&&) noexcept;
    Analyzer(const Analyzer&) = delete;
    Analyzer& operator=(const Analyzer&) = delete;

    // Every token of the text, in order: their texts, concatenated, are the
    // text exactly (white space included). kSearch adds the parts of long
    // words; tokens are then ordered by start, then length (a word comes
    // after its parts that start with it). Throws TextError (kError) for
    // invalid UTF-8.
    std::vector<Token> Tokens(std::string_view utf8, Mode mode = Mode::kDefault);
    // The same tokens handed to `sink` a batch at a time, in order, with the
    // offsets of the whole text: for texts too long to hold all their tokens
    // (or their analysis) at once. The text is converted and analysed a piece
    // of about 1 MB at a time, cut where the engine starts a new sentence
    // anyway, so the working memory stays that of one piece, whatever the
    // length of the text. A batch ends where a sentence's last word ends
    // (white space the engine skips after it may come with the next batch);
    // no batch is empty and an empty text gives none. The sink may take the
    // batch's tokens (move them); it must not use this analyser. With
    // InvalidUtf8::kError, invalid UTF-8 throws TextError before the first
    // batch. Each batch sees one state of the user words, which is not held
    // while the sink runs: words added or deleted meanwhile count from a
    // later batch on. An exception thrown by the sink ends the analysis and
    // passes through.
    using TokenSink = std::function<void(std::vector<Token>& batch)>;
    void Tokens(std::string_view utf8, Mode mode, const TokenSink& sink);
    // The texts of Tokens without the white-space tokens.
    std::vector<std::string> Cut(std::string_view utf8, Mode mode = Mode::kDefault);
    // (word, tag) of Tokens without the white-space tokens; tags in the
    // analyser's tag set even when its options switch tags off.
    std::vector<std::pair<std::string, std::string>> Tag(std::string_view utf8);
    // At most n keywords of the text, heaviest first (see KeywordMethod).
    // Punctuation, white space and symbols are never keywords.
    std::vector<Keyword> Keywords(std::string_view utf8, std::size_t n,
                                  KeywordMethod method = KeywordMethod::kTfIdf);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace morvexa

#endif  // MORVEXA_HPP

// TEMPORARY COPY, for compiling integrations/ only (make DRAFT=1): the draft of the public
// UTF-8 C++ API that include/morvexa.hpp will provide. Not installed, not part of the library.
// Delete this file once the API lands.
// DRAFT of the public UTF-8 C++ API (include/morvexa.hpp), exported from libmorvexa.so.
// Names and shapes are fixed by the lead; details may still be refined by the developer who
// implements it. Code against these names.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvexa {

// Every failure of the C++ API is a morvexa::Error.
class Error : public std::runtime_error { using std::runtime_error::runtime_error; };
// A model that cannot be loaded; file() names the file that is missing or damaged.
class ModelError : public Error { public: const std::string& file() const; };
// Invalid UTF-8 (with InvalidUtf8::kError); byteOffset() is the offset of the first bad byte.
class TextError : public Error { public: std::size_t byteOffset() const; };

enum class TagSet { kFine, kFirst, kPku, kPkuFirst };
enum class Mode { kDefault, kSearch };               // search: also the dictionary parts of long words
enum class InvalidUtf8 { kError, kReplace };         // kReplace: each bad sequence becomes U+FFFD
enum class TokenKind { kWord, kUnknown, kName, kUser, kNumber, kPunctuation, kWhitespace, kSymbol };
enum class KeywordMethod { kTfIdf, kCounts };

struct Token {
    std::string text;          // the original UTF-8 bytes of the word
    std::string tag;           // in the analyser's tag set; empty when tags are off
    TokenKind kind;
    std::size_t charStart, charEnd;   // code points of the original text, [start, end)
    std::size_t byteStart, byteEnd;   // bytes of the original UTF-8, [start, end)
};

struct Keyword { std::string word; std::string tag; double weight; };

struct AnalyzerOptions {
    TagSet tagSet = TagSet::kFine;
    bool tags = true;
    InvalidUtf8 invalidUtf8 = InvalidUtf8::kError;
};

// A loaded model directory (holds Configure.xml). Loading is quiet: nothing printed, no file
// written, no directory changed. Models of the same directory share one set of stores.
// Copyable (shared). Thread-safe to share between threads.
class Model {
public:
    explicit Model(const std::string& baseDir);   // throws ModelError
    const std::string& directory() const;
    const std::vector<std::string>& warnings() const;   // e.g. a damaged optional dictionary dropped
    // User words shared by every analyser of this model. Word and tag are UTF-8; tag ASCII.
    void AddUserWord(std::string_view word, std::string_view tag = "n");
    bool DeleteUserWord(std::string_view word);
    // "word [freq] [tag]" lines; returns the number of words taken in; malformed lines reported in
    // *problems ("line N: reason") when given.
    std::size_t LoadUserDict(const std::string& path, std::vector<std::string>* problems = nullptr);
private:
    struct Impl; std::shared_ptr<Impl> impl_;
    friend class Analyzer;
};

// One engine over a model; use one per thread. Analysers on different threads run at once.
class Analyzer {
public:
    explicit Analyzer(const Model& model, AnalyzerOptions options = {});
    ~Analyzer();
    Analyzer(Analyzer&&) noexcept;
    Analyzer& operator=(Analyzer&&) noexcept;

    std::vector<Token> Tokens(std::string_view utf8, Mode mode = Mode::kDefault);
    std::vector<std::string> Cut(std::string_view utf8, Mode mode = Mode::kDefault);
    std::vector<std::pair<std::string, std::string>> Tag(std::string_view utf8);
    std::vector<Keyword> Keywords(std::string_view utf8, std::size_t n,
                                  KeywordMethod method = KeywordMethod::kTfIdf);
private:
    struct Impl; std::unique_ptr<Impl> impl_;
};

}  // namespace morvexa

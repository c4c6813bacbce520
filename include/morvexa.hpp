// Morvexa C++ interface: RAII classes over the C functions and CMORVEXA30 of
// morvexa.h. Header-only, so libmorvexa.so exports nothing more for it; link
// with libmorvexa.so alone.
//
//   morvexa::Library lib("/path/to/model");            // holds Configure.xml
//   std::string tagged = lib.Segment(gbkText);         // "word/tag word/tag ..."
//   for (const morvexa::Word& w : lib.Analyze(gbkText)) use(w.text, w.tag);
//
// Texts are GBK (see morvexa_utf8.hpp for UTF-8 conversion); every offset and
// length counts bytes. A text holding a zero byte is refused with
// std::invalid_argument, because the engine reads zero-terminated text.
// Errors reported by the library throw morvexa::Error; exceptions never cross
// the C interface, they are raised here from its return values.
//
// Threads: Library methods use the one process-wide engine and must not run
// concurrently (serialise them yourself). For parallel analysis give each
// thread its own morvexa::Engine.
#ifndef MORVEXA_HPP
#define MORVEXA_HPP

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "morvexa.h"

namespace morvexa {

// A failure reported by the library (initialisation, a dictionary that cannot
// be saved, an engine that cannot be built, ...).
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Tag sets of the main engine's output (MORVEXA_SetPOSmap numbers 0..3).
enum class TagSet {
    Fine = 0,      // the full tag set of the model (the default)
    First = 1,     // first letter of each tag
    Pku = 2,       // the PKU tag set
    PkuFirst = 3,  // first letter of the PKU tags
};

enum class WordKind {
    Ordinary = 0,  // a word of the core dictionary or an unknown word
    User = 1,      // a word of the user dictionary
    Marked = 2,    // a marked word (person name, field word)
};

// One analysed word.
struct Word {
    std::string text;     // GBK bytes of the word: the analysed text's [start, start + length)
    std::string tag;      // tag name in the tag set in force
    int start = 0;        // byte offset in the analysed text
    int length = 0;       // bytes
    int tagIndex = 0;     // tag code in the tag set in force; 255 for an unknown user tag
    int wordId = -1;      // core dictionary id; -1 for user words and placeholders
    WordKind kind = WordKind::Ordinary;
};

// One keyword: the word (start/length locate one of its occurrences) and its weight.
struct Keyword : Word {
    int weight = 0;
};

namespace detail {

// Zero-terminated copy of a text for the C interface.
inline std::string CString(std::string_view text, const char* what) {
    if (text.find('\0') != std::string_view::npos) {
        throw std::invalid_argument(std::string("morvexa: ") + what + " holds a zero byte");
    }
    return std::string(text);
}

// Tag name of a record: at most 8 bytes, zero-terminated when shorter.
inline std::string TagOf(const WordResult& record) {
    const void* end = std::memchr(record.tag, '\0', sizeof record.tag);
    const size_t length = end != nullptr
                              ? static_cast<size_t>(static_cast<const char*>(end) - record.tag)
                              : sizeof record.tag;
    return std::string(record.tag, length);
}

// Copies a record, taking its text from `text`; throws Error when the record
// lies outside the text (the library broke its contract).
inline void FillWord(const WordResult& record, std::string_view text, Word& word) {
    if (record.start < 0 || record.length < 0 ||
        static_cast<size_t>(record.start) > text.size() ||
        static_cast<size_t>(record.length) > text.size() - static_cast<size_t>(record.start)) {
        throw Error("morvexa: a word record lies outside the analysed text");
    }
    word.text.assign(text.substr(static_cast<size_t>(record.start),
                                 static_cast<size_t>(record.length)));
    word.tag = TagOf(record);
    word.start = record.start;
    word.length = record.length;
    word.tagIndex = record.tagIndex;
    word.wordId = record.wordId;
    word.kind = static_cast<WordKind>(record.kind);
}

// Set while a Library exists in this program (per executable or shared
// object that includes this header; Library also asks the C library itself).
inline std::atomic<bool> libraryExists{false};

}  // namespace detail

// The initialised library and its main engine. At most one Library exists
// per process: a second one, or one constructed while the C interface was
// initialised directly with MORVEXA_Init, throws Error. Do not call the C
// functions yourself while a Library exists. Not copyable or movable; not
// safe to use from two threads at once.
class Library {
public:
    // Initialises from `baseDir`, the folder holding Configure.xml (empty: the
    // current working directory). Throws Error when another Library exists or
    // the configuration or a model file cannot be loaded.
    explicit Library(std::string_view baseDir) {
        const std::string base = detail::CString(baseDir, "the base directory");
        if (detail::libraryExists.exchange(true)) {
            throw Error("morvexa: a Library already exists in this process");
        }
        // Reserved call: 1.0 exactly when the library is initialised.
        if (MORVEXA_FileProcessEx(nullptr, nullptr) != 0.0) {
            detail::libraryExists = false;
            throw Error("morvexa: the library is already initialised in this process");
        }
        if (!MORVEXA_Init(base.empty() ? nullptr : base.c_str())) {
            MORVEXA_Exit();  // releases whatever was loaded before the failure
            detail::libraryExists = false;
            throw Error("morvexa: cannot initialise from \"" + base +
                        "\" (Configure.xml or a model file is missing or damaged)");
        }
    }

    // Releases every model; destroy all Engines first.
    ~Library() {
        MORVEXA_Exit();
        detail::libraryExists = false;
    }

    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // Segments `gbk` ("word/tag word/tag ..." with tags, "word word ..."
    // without; sentence-ending punctuation carries no tag). Empty text gives "".
    std::string Segment(std::string_view gbk, bool tags = true) {
        const std::string text = detail::CString(gbk, "the text");
        const char* result = MORVEXA_ParagraphProcess(text.c_str(), tags ? 1 : 0);
        if (result == nullptr) throw Error("morvexa: the main engine produced no result");
        return std::string(result);
    }

    // Analyses `gbk` into words (tags always computed, in the tag set in
    // force), in text order. Keeps the text for Keywords and Fingerprint.
    std::vector<Word> Analyze(std::string_view gbk) {
        std::string text = detail::CString(gbk, "the text");
        int count = 0;
        const WordResult* records = MORVEXA_ParagraphProcessA(text.c_str(), &count);
        if (records == nullptr && (count != 0 || !text.empty())) {
            throw Error("morvexa: the main engine could not analyse the text");
        }
        std::vector<Word> words(static_cast<size_t>(count > 0 ? count : 0));
        for (size_t i = 0; i < words.size(); ++i) detail::FillWord(records[i], text, words[i]);
        lastText = std::move(text);
        lastRecordCount = count > 0 ? count : 0;
        analysed = true;
        return words;
    }

    // The `top` heaviest distinct words of the text of the last Analyze,
    // heaviest first; empty before any Analyze or when it found no word.
    std::vector<Keyword> Keywords(size_t top) {
        if (!analysed || lastRecordCount == 0 || top == 0) return {};
        // The library writes up to one keyword per record of that analysis.
        std::vector<WordResult> records(static_cast<size_t>(lastRecordCount));
        int count = 0;
        if (MORVEXA_KeyWord(records.data(), &count) == 0) {
            throw Error("morvexa: keyword extraction failed");
        }
        const size_t n = std::min(static_cast<size_t>(count > 0 ? count : 0),
                                  std::min(top, records.size()));
        std::vector<Keyword> keywords(n);
        for (size_t i = 0; i < n; ++i) {
            detail::FillWord(records[i], lastText, keywords[i]);
            keywords[i].weight = records[i].weight;
        }
        return keywords;
    }

    // A 32-bit fingerprint of the text of the last Analyze, computed from its
    // keywords; 0 before any Analyze or when it found no word.
    std::int32_t Fingerprint() const {
        return analysed ? static_cast<std::int32_t>(MORVEXA_FingerPrint()) : 0;
    }

    // Chooses the tag names of later Segment, Analyze and Keywords calls of
    // this Library (Engines always use TagSet::Fine).
    void SetTagSet(TagSet tagSet) {
        if (MORVEXA_SetPOSmap(static_cast<int>(tagSet)) == 0) {
            throw Error("morvexa: cannot choose the tag set");
        }
    }

    // Adds a word with a tag to the user dictionary (created when there is
    // none); a word already there takes the new tag. The dictionary serves
    // this Library and Engines built afterwards; it is kept in memory until
    // SaveUserDict. Throws std::invalid_argument for an empty word, a word or
    // tag holding white space or a zero byte, a word over 1023 bytes or a tag
    // over 7 bytes (or empty).
    void AddUserWord(std::string_view word, std::string_view tag = "n") {
        CheckToken(word, kMaxWordBytes, "user word");
        CheckToken(tag, kMaxTagBytes, "user word's tag");
        std::string line(word);
        line += ' ';
        line += tag;
        if (MORVEXA_AddUserWord(line.c_str()) == 0) {
            throw Error("morvexa: cannot add a user word");
        }
    }

    // Removes a word from the user dictionary; false when it is not a
    // current user word (or there is no dictionary).
    bool DeleteUserWord(std::string_view word) {
        const std::string text = detail::CString(word, "the user word");
        return MORVEXA_DelUsrWord(text.c_str()) >= 0;
    }

    // Replaces the user dictionary with the words of a text file (one
    // "word [tag]" per line, GBK; the first line of a word wins) and saves it
    // as "UserDict.pdat" in the data directory. Returns the number of words
    // taken in; 0 when the file cannot be read, yields no word or the
    // dictionary cannot be saved, and then the previous dictionary stays.
    [[nodiscard]] int ImportUserDict(std::string_view path) {
        const std::string file = detail::CString(path, "the path");
        return MORVEXA_ImportUserDict(file.c_str());
    }

    // Writes the user dictionary to "UserDict.pdat" in the data directory.
    // False when there is none, it never held a word (it is then dropped), or
    // the file cannot be written (the words stay in memory).
    bool SaveUserDict() { return MORVEXA_SaveTheUsrDic() == 1; }

private:
    static constexpr size_t kMaxWordBytes = 1023;
    static constexpr size_t kMaxTagBytes = 7;

    // A token of a "word tag" line: non-empty, bounded, no blank or zero byte.
    static void CheckToken(std::string_view token, size_t maxBytes, const char* what) {
        if (token.empty() || token.size() > maxBytes) {
            throw std::invalid_argument(std::string("morvexa: the ") + what + " must hold 1 to " +
                                        std::to_string(maxBytes) + " bytes");
        }
        // GBK trail bytes are 0x40 or above, so this never hits a character.
        if (token.find_first_of(std::string_view(" \t\n\r\v\f\0", 7)) != std::string_view::npos) {
            throw std::invalid_argument(std::string("morvexa: the ") + what +
                                        " holds white space or a zero byte");
        }
    }

    std::string lastText;     // text of the last Analyze (keyword offsets point into it)
    int lastRecordCount = 0;  // records that Analyze produced
    bool analysed = false;
};

// An analysis engine of its own over the models of the Library, for use on
// one thread at a time; Engines on different threads analyse concurrently
// (also while another thread uses the Library). Destroy every Engine before
// the Library. Movable (a moved-from Engine may only be assigned or
// destroyed), not copyable. Always uses TagSet::Fine.
class Engine {
public:
    // Builds an engine; throws Error when none can be built.
    explicit Engine(const Library& /*library: proves initialisation*/)
        : instance(std::make_unique<CMORVEXA30>()) {
        // An instance without an engine answers null to everything.
        if (instance->ParagraphProcess("", 0) == nullptr) {
            throw Error("morvexa: cannot build an analysis engine");
        }
    }

    Engine(Engine&&) noexcept = default;
    Engine& operator=(Engine&&) noexcept = default;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine() = default;

    // As Library::Segment, with this engine (user words of the dictionary
    // that existed when the engine was built included).
    std::string Segment(std::string_view gbk, bool tags = true) {
        if (instance == nullptr) throw std::logic_error("morvexa: Engine used after move");
        const std::string text = detail::CString(gbk, "the text");
        const char* result = instance->ParagraphProcess(text.c_str(), tags ? 1 : 0);
        if (result == nullptr) throw Error("morvexa: the engine produced no result");
        return std::string(result);
    }

private:
    std::unique_ptr<CMORVEXA30> instance;  // on the heap: CMORVEXA30 cannot be moved
};

}  // namespace morvexa

#endif  // MORVEXA_HPP

// morvexa::Model: the quiet loader behind a process-wide registry, so that
// models of one directory share their stores, and the user words.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "api/cxx/model_impl.h"
#include "api/text/traditional_fold.h"
#include "api/model_stores.h"
#include "api/state.h"
#include "api/text/engine_text.h"
#include "lexicon/model_contract.h"
#include "lexicon/trie.h"
#include "morvexa.hpp"

namespace morvexa {
namespace {

// Limits are in GBK bytes, the trie's own units, not in UTF-8 bytes of the caller's word.
constexpr size_t kMaxUserWordBytes = static_cast<size_t>(CTrie::kMaxTokenBytes);  // GBK bytes
constexpr size_t kMaxUserTagBytes = static_cast<size_t>(CTrie::kMaxTagBytes);

// Loaded models by canonical directory. Entries of models no longer in use
// expire and are dropped at the next load.
std::mutex& RegistryLock() {
    // A function-local static is built on first use, so the lock exists before any load, whatever
    // the static initialisation order.
    static std::mutex lock;
    return lock;
}
std::map<std::string, std::weak_ptr<SharedModel>>& Registry() {
    static auto* registry = new std::map<std::string, std::weak_ptr<SharedModel>>();
    return *registry;  // never destroyed: models may outlive static destruction order
}

std::string ConfigPathOf(const std::string& baseDir) { return baseDir + "/Configure.xml"; }

// The canonical path of baseDir (empty: the working directory).
std::string CanonicalDirectory(const std::string& baseDir) {
    const std::string given = baseDir.empty() ? "." : baseDir;
    // With a null buffer, realpath allocates the result itself, which is why it is freed below
    // once it has been copied.
    char* resolved = realpath(given.c_str(), nullptr);
    if (resolved == nullptr) {
        throw ModelError("morvexa: cannot load the model in \"" + given +
                             "\": the directory does not exist or cannot be reached",
                         ConfigPathOf(given));
    }
    std::string canonical(resolved);
    std::free(resolved);
    return canonical;
}

std::shared_ptr<SharedModel> Load(const std::string& directory) {
    // A null model means the load failed; failedFile and reason say where and why, and both go
    // into the thrown ModelError.
    LoadResult result = LoadModel(directory);
    if (result.model == nullptr) {
        throw ModelError("morvexa: cannot load the model in \"" + directory + "\": " +
                             result.failedFile + ": " + result.reason,
                         result.failedFile);
    }
    auto impl = std::make_shared<SharedModel>();
    impl->directory = directory;
    for (const LoadIssue& issue : result.warnings) {
        impl->warnings.push_back(issue.file + ": " + issue.reason + " (dropped)");
    }
    impl->stores = std::move(result.model);
    // A damaged fold table is not fatal: it is replaced by an empty CCharFold, so analysis still
    // runs without folding and the damage shows up only as a warning.
    if (!LoadTraditionalFold(impl->stores->dataDir, impl->traditionalFold)) {
        impl->warnings.push_back(impl->stores->dataDir + "/" + model_file::kTraditionalFold +
                                 ": damaged (dropped)");
        impl->traditionalFold = CCharFold();
    }
    const std::string idfPath = impl->stores->dataDir + "/" + model_file::kIdf;
    std::error_code absent;
    // The error_code overload does not throw, so an unreadable path counts as absent. Without an
    // IDF table, Analyzer::Keywords falls back to counting keywords.
    if (std::filesystem::exists(idfPath, absent)) {
        impl->idf = std::make_unique<CIdfTable>();
        if (!impl->idf->Load(idfPath.c_str())) {
            impl->idf.reset();
            impl->warnings.push_back(idfPath + ": damaged (dropped)");
        }
    }
    // Every loaded model gets a user dictionary, even an empty one, so AddUserWord, DeleteUserWord
    // and LoadUserDict can dereference it without checking.
    if (impl->stores->userDict == nullptr) impl->stores->userDict = std::make_unique<CTrie>();
    return impl;
}

std::shared_ptr<SharedModel> Shared(const std::string& baseDir) {
    const std::string directory = CanonicalDirectory(baseDir);
    // The lock is held through Load, so two concurrent loads of one directory end up sharing one
    // SharedModel; loads of other directories wait meanwhile.
    std::lock_guard<std::mutex> held(RegistryLock());
    auto& registry = Registry();
    for (auto it = registry.begin(); it != registry.end();) {
        // An empty weak_ptr counts as expired, so an entry left behind by a Load that threw is
        // dropped here too.
        it = it->second.expired() ? registry.erase(it) : std::next(it);
    }
    // operator[] inserts an empty entry for a new directory, and lock() on it yields null.
    std::weak_ptr<SharedModel>& entry = registry[directory];
    if (std::shared_ptr<SharedModel> existing = entry.lock()) return existing;
    std::shared_ptr<SharedModel> loaded = Load(directory);
    entry = loaded;
    return loaded;
}

// The range '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
bool IsAsciiBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The GBK spelling of a user word; throws Error when it cannot be one.
std::string UserWordSpelling(std::string_view word) {
    std::string gbk;
    if (word.empty()) throw Error("morvexa: a user word cannot be empty");
    for (char c : word) {
        if (IsAsciiBlank(c)) throw Error("morvexa: a user word cannot hold white space");
    }
    // GbkSpelling throws TextError, not false, for invalid UTF-8; TextError derives from Error, so
    // callers catching Error also see it.
    if (!GbkSpelling(word, gbk)) {
        throw Error("morvexa: the user word \"" + std::string(word) +
                    "\" holds a character the model's alphabet lacks");
    }
    if (gbk.size() > kMaxUserWordBytes) {
        throw Error("morvexa: a user word may hold at most " + std::to_string(kMaxUserWordBytes) +
                    " bytes in GBK");
    }
    return gbk;
}

void CheckUserTag(std::string_view tag) {
    bool printable = !tag.empty() && tag.size() <= kMaxUserTagBytes;
    // On a signed char, bytes of 0x80 and above are negative and fail c > ' ', so only 0x21 to
    // 0x7E pass.
    for (char c : tag) printable = printable && c > ' ' && c < 0x7F;
    if (!printable) {
        throw Error("morvexa: a user word's tag must be 1 to " + std::to_string(kMaxUserTagBytes) +
                    " printable ASCII characters without blanks");
    }
}

// One "word tag" line of the user dictionary.
std::string UserDictLine(std::string_view word, std::string_view tag) {
    // The word is checked before the tag, so a line with both wrong reports the word's fault.
    std::string line = UserWordSpelling(word);
    CheckUserTag(tag);
    line += ' ';
    line.append(tag);
    return line;
}

void AddLines(CTrie& dict, const std::vector<std::string>& lines) {
    // The exclusive lock keeps analyses, which take it shared, from reading the trie while it
    // changes.
    std::unique_lock<PreferWriterLock> held(UserDictLock());
    for (const std::string& line : lines) {
        // An AddWord result of 0 is treated as lack of memory. The lines added before the failing
        // one stay in the dictionary.
        if (dict.AddWord(line.c_str()) == 0) throw std::bad_alloc();
    }
}

// Splits only on spaces and tabs; runs of them yield no empty fields, so "  a\t\tb " gives "a" and
// "b".
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        const size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
        if (at > start) fields.push_back(line.substr(start, at - start));
    }
    return fields;
}

// Digits only, with no sign, so "-1" and "+3" are not counts.
bool IsCount(std::string_view field) {
    if (field.empty()) return false;
    for (char c : field) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The user-dictionary line of one "word [freq] [tag]" line; throws Error
// with the reason when it is malformed.
std::string ParseUserDictLine(std::string_view line) {
    // fields[0] is read below without a size check, so line must hold at least one field;
    // LoadUserDict skips blank lines before calling this.
    const std::vector<std::string_view> fields = Fields(line);
    std::string_view tag = "n";
    if (fields.size() > 3) throw Error("more than three fields");
    if (fields.size() == 3) {
        if (!IsCount(fields[1])) throw Error("the frequency is no non-negative integer");
        tag = fields[2];
    } else if (fields.size() == 2 && !IsCount(fields[1])) {
        tag = fields[1];
    }
    return UserDictLine(fields[0], tag);
}

}  // namespace

bool GbkSpelling(std::string_view utf8, std::string& out) {
    EngineText text;
    Utf8Error error;
    if (!ToEngineText(utf8, InvalidUtf8::kError, text, error)) {
        throw TextError("morvexa: invalid UTF-8 at byte " + std::to_string(error.byteOffset) +
                            ": " + error.reason,
                        error.byteOffset);
    }
    if (!text.standIns.empty()) return false;
    out = std::move(text.gbk);
    return true;
}

Model::Model(const std::string& baseDir)
    : impl_(std::make_shared<Impl>(Impl{Shared(baseDir)})) {}
Model::~Model() = default;
Model::Model(const Model&) = default;
Model& Model::operator=(const Model&) = default;
Model::Model(Model&&) noexcept = default;
Model& Model::operator=(Model&&) noexcept = default;

const std::string& Model::directory() const { return impl_->shared->directory; }

const std::vector<std::string>& Model::warnings() const { return impl_->shared->warnings; }

void Model::AddUserWord(std::string_view word, std::string_view tag) {
    AddLines(*impl_->shared->stores->userDict, {UserDictLine(word, tag)});
}

bool Model::DeleteUserWord(std::string_view word) {
    std::string gbk;
    // A word that cannot be spelled in GBK cannot be in the dictionary, so the result is false
    // rather than an exception; invalid UTF-8 still throws TextError.
    if (!GbkSpelling(word, gbk) || gbk.empty()) return false;
    std::unique_lock<PreferWriterLock> held(UserDictLock());
    return impl_->shared->stores->userDict->Delete(gbk.c_str()) >= 0;
}

std::size_t Model::LoadUserDict(const std::string& path, std::vector<std::string>* problems) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("morvexa: cannot read the user dictionary \"" + path + "\"");
    std::vector<std::string> lines;
    std::string line;
    // The whole file is parsed before the lock is taken, so the lock is held only while the
    // accepted lines are added, all in one go.
    for (size_t number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A UTF-8 byte order mark is dropped only from the first line.
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // BOM
        // Blank lines are skipped, and so are comment lines, whose first non-blank character is
        // '#': only then is the first '#' at that same position.
        if (Fields(line).empty() || line.find_first_not_of(" \t") == line.find('#')) continue;
        try {
            lines.push_back(ParseUserDictLine(line));
        } catch (const Error& e) {
            if (problems != nullptr) {
                std::string reason = e.what();
                if (reason.rfind("morvexa: ", 0) == 0) reason.erase(0, 9);
                problems->push_back("line " + std::to_string(number) + ": " + reason);
            }
        }
    }
    // bad() separates a read failure from the normal end of the file, which ends getline with
    // failbit and eofbit only.
    if (in.bad()) throw Error("morvexa: cannot read the user dictionary \"" + path + "\"");
    AddLines(*impl_->shared->stores->userDict, lines);
    // Counts the lines accepted; malformed lines are not counted and appear in problems only when
    // problems is not null.
    return lines.size();
}

}  // namespace morvexa

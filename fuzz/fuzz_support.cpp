/*
 * Gives the fuzz targets their shared helpers: a scratch folder made on first use and removed at
 * exit, model copying, library start-up, whole-file byte I/O, and the result property checks.
 * Setup failures end the process with exit(1), while failed writes and violated properties abort,
 * so libFuzzer keeps the input as a crash. Each check returns only when its property holds,
 * because Violation never returns.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace morvexa_fuzz {
namespace fs = std::filesystem;

namespace {

std::string MakeScratchDir() {
    std::error_code error;
    std::string parent = "/dev/shm";
    // /dev/shm is used only when this process can write to it; otherwise the system temporary
    // folder is used.
    if (::access(parent.c_str(), W_OK) != 0) parent = fs::temp_directory_path(error).string();
    std::string pattern = parent + "/morvexa-fuzz-XXXXXX";
    // mkdtemp replaces the six X characters in place, so on success the pattern string itself
    // names the created folder.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

void RemoveScratchDir() {
    std::error_code error;
    // The error_code overload keeps a failed removal at exit from throwing.
    fs::remove_all(ScratchDir(), error);
}

}  // namespace

const std::string& ScratchDir() {
    // Never destroyed, so that the exit handler can still read it.
    static const std::string* dir = [] {
        const std::string* made = new std::string(MakeScratchDir());
        // The handler is registered once, only after the string exists, so RemoveScratchDir always
        // finds a valid name.
        std::atexit(RemoveScratchDir);
        return made;
    }();
    return *dir;
}

std::string ShippedModelDir() {
    const char* configured = std::getenv("MORVEXA_FUZZ_MODEL");
    // An empty variable counts as unset.
    return configured != nullptr && *configured != '\0' ? configured : MORVEXA_FUZZ_DEFAULT_MODEL;
}

void CopyModel(const std::string& from, const std::string& to) {
    std::error_code error;
    fs::create_directories(fs::path(to) / "Data", error);
    fs::copy_file(fs::path(from) / "Configure.xml", fs::path(to) / "Configure.xml",
                  fs::copy_options::overwrite_existing, error);
    // One error_code carries each step's outcome, and the loop stops at the first error so that
    // the check below reports it.
    for (const auto& entry : fs::directory_iterator(fs::path(from) / "Data", error)) {
        if (error) break;
        fs::copy_file(entry.path(), fs::path(to) / "Data" / entry.path().filename(),
                      fs::copy_options::overwrite_existing, error);
        if (error) break;
    }
    if (error) {
        std::fprintf(stderr, "cannot copy the model %s: %s\n", from.c_str(), error.message().c_str());
        std::exit(1);
    }
}

void InitOrExit(const std::string& base) {
    if (!MORVEXA_Init(base.c_str())) {
        std::fprintf(stderr, "cannot initialise from %s\n", base.c_str());
        std::exit(1);
    }
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    // Checking after close also catches errors that show up only when the stream flushes.
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string TextOf(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // The entry points take zero-terminated text, so a zero byte would cut the analysed text short
    // of the string being checked; bytes 41 00 42 become "AzB".
    for (char& c : text) {
        if (c == '\0') c = 'z';
    }
    return text;
}

void Violation(const char* what, const std::string& text) {
    std::fprintf(stderr, "property violated: %s\ntext (hex, first 4096 bytes): ", what);
    for (size_t i = 0; i < text.size() && i < 4096; ++i) {
        std::fprintf(stderr, "%02X", static_cast<unsigned char>(text[i]));
    }
    std::fprintf(stderr, "\n");
    std::abort();
}

void CheckRecords(const std::string& text, const WordResult* records, int count) {
    if (count < 0) Violation("negative record count", text);
    if (count > 0 && records == nullptr) Violation("records missing", text);
    size_t covered = 0;
    // covered is the end of the previous record: with text "ab\r\ncd", records (0,2) and (4,2)
    // pass because the gap holds only \r\n, but (1,2) after (0,2) fails as an overlap since 1 < 2.
    for (int i = 0; i < count; ++i) {
        const WordResult& r = records[i];
        if (r.start < 0 || r.length <= 0 ||
            static_cast<size_t>(r.start) + static_cast<size_t>(r.length) > text.size()) {
            Violation("record outside the text", text);
        }
        if (static_cast<size_t>(r.start) < covered) Violation("records overlap", text);
        for (size_t b = covered; b < static_cast<size_t>(r.start); ++b) {
            if (text[b] != '\r' && text[b] != '\n') Violation("gap between records", text);
        }
        if (std::memchr(r.tag, 0, sizeof r.tag) == nullptr) Violation("tag not terminated", text);
        if (r.kind < 0 || r.kind > 2) Violation("record kind out of range", text);
        covered = static_cast<size_t>(r.start) + static_cast<size_t>(r.length);
    }
    for (size_t b = covered; b < text.size(); ++b) {
        if (text[b] != '\r' && text[b] != '\n') Violation("text after the last record", text);
    }
}

void CheckUntagged(const std::string& text, const char* result) {
    if (result == nullptr) Violation("no untagged result", text);
    std::string a;
    std::string b;
    // Spaces are dropped on both sides because the output adds one after every word, and the
    // text's own spaces come out doubled.
    for (char c : text) {
        if (c != ' ') a += c;
    }
    for (const char* p = result; *p != '\0'; ++p) {
        if (*p != ' ') b += *p;
    }
    if (a != b) Violation("untagged output does not hold the text", text);
}

}  // namespace morvexa_fuzz

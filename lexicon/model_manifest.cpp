/*
 * Writes and checks the data folder's manifest of file sizes and SHA-256 sums. WriteModelManifest
 * lists the folder's regular files, leaving out the manifest, the user dictionary and unfinished
 * saves. It sorts the names, hashes each through DescribeFile and HashFile, and writes the
 * FormatManifest text. CheckManifest reads that text back through ParseManifest and walks the
 * entries in file order. For each entry it compares the stat size first, hashes only when the
 * sizes agree, and returns at the first difference with the failing file's name in the result.
 * ParseLine accepts exactly the lines FormatManifest writes for lower-case digests and plain file
 * names.
 */
#include "lexicon/model_manifest.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "lexicon/model_contract.h"
#include "lexicon/sha256.h"
#include "lexicon/text_file.h"

namespace morvexa {
namespace {

// A SHA-256 digest is 32 bytes, written as 64 hex digits.
constexpr size_t kHexDigits = 64;
// The two fields before the name end at the first two-space gap, so a name after the second gap
// may itself hold spaces.
constexpr const char* kFieldGap = "  ";

std::string PathIn(const std::string& dir, const std::string& name) { return dir + "/" + name; }

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Empty names, "." and "..", any slash and any NUL byte are refused, so a listed name always stays
// a single entry of the data folder and reaches stat and fopen whole.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Parses one line; false when it is not an entry.
bool ParseLine(const std::string& line, ManifestEntry* entry) {
    const size_t gap = std::char_traits<char>::length(kFieldGap);
    // A line needs at least 66 characters, with the gap at indexes 64 and 65, before the digest is
    // even looked at.
    if (line.size() < kHexDigits + gap || line.compare(kHexDigits, gap, kFieldGap) != 0) return false;
    entry->sha256 = line.substr(0, kHexDigits);
    // Only 0-9 and a-f pass, so a digest written in upper-case hex makes the line malformed.
    if (!std::all_of(entry->sha256.begin(), entry->sha256.end(), IsLowerHex)) return false;
    const size_t sizeStart = kHexDigits + gap;
    const size_t sizeEnd = line.find(kFieldGap, sizeStart);
    // With no digits between the gaps (four spaces in a row after the digest), sizeEnd equals
    // sizeStart and the line is refused.
    if (sizeEnd == std::string::npos || sizeEnd == sizeStart) return false;
    entry->size = 0;
    for (size_t i = sizeStart; i < sizeEnd; ++i) {
        if (line[i] < '0' || line[i] > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(line[i] - '0');
        // size * 10 + digit fits in 64 bits exactly when size <= (UINT64_MAX - digit) / 10, so
        // "18446744073709551615" parses and "18446744073709551616" fails at its last digit.
        if (entry->size > (UINT64_MAX - digit) / 10) return false;  // would overflow
        entry->size = entry->size * 10 + digit;
    }
    // Everything after the gap that ends the size is the name, including any trailing characters
    // such as a carriage return.
    entry->name = line.substr(sizeEnd + gap);
    return IsPlainFileName(entry->name);
}

// Matches ".tmp." anywhere in the name, e.g. "CoreDict.pdat.tmp.7".
bool IsUnfinishedSave(const std::string& name) { return name.find(".tmp.") != std::string::npos; }

// Missing and unreadable stay apart so that CheckManifest can report kFileMissing and
// kFileUnreadable separately.
enum class HashOutcome { kDone, kMissing, kUnreadable };

// Size and SHA-256 of the file at `path`, read in blocks.
HashOutcome HashFile(const std::string& path, uint64_t* size, std::string* hex) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        // ENOTDIR counts as missing too: a path component that is not a folder means the file
        // cannot be there.
        return errno == ENOENT || errno == ENOTDIR ? HashOutcome::kMissing : HashOutcome::kUnreadable;
    }
    // Folders and devices are refused before any read is tried.
    if (!S_ISREG(info.st_mode)) return HashOutcome::kUnreadable;
    // The deleter closes the file on every return path.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (file == nullptr) return HashOutcome::kUnreadable;
    Sha256 hasher;
    std::vector<uint8_t> block(1 << 16);
    uint64_t total = 0;
    size_t got = 0;
    // fread returns 0 both at end of file and on error; the ferror test below tells the two apart.
    while ((got = std::fread(block.data(), 1, block.size(), file.get())) > 0) {
        hasher.Update(block.data(), got);
        // The size is the count of bytes actually read, so it always matches what was hashed even
        // if the file changed after stat.
        total += got;
    }
    if (std::ferror(file.get())) return HashOutcome::kUnreadable;
    *size = total;
    *hex = DigestHex(hasher.Finish());
    return HashOutcome::kDone;
}

// The size of `path` as stat reports it; false when it cannot be found.
bool StatSize(const std::string& path, uint64_t* size, bool* missing) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        *missing = errno == ENOENT || errno == ENOTDIR;
        return false;
    }
    *missing = false;
    *size = static_cast<uint64_t>(info.st_size);
    // A non-regular entry returns false with *missing false and *size set, which CheckManifest
    // reports as kFileUnreadable.
    return S_ISREG(info.st_mode);
}

}  // namespace

std::string FormatManifest(const std::vector<ManifestEntry>& entries) {
    std::string text;
    for (const ManifestEntry& e : entries) {
        // Names are written without escaping; WriteModelManifest refuses line breaks in names, so
        // each entry stays on one line.
        text += e.sha256 + kFieldGap + std::to_string(e.size) + kFieldGap + e.name + "\n";
    }
    return text;
}

// Splits on '\n'. A final newline adds no empty entry, and a last line without one is still
// parsed. Empty text gives zero entries and true, but an empty line in the middle is malformed.
bool ParseManifest(const std::string& text, std::vector<ManifestEntry>* entries, std::string* error) {
    entries->clear();
    size_t start = 0;
    int lineNumber = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        ++lineNumber;
        ManifestEntry entry;
        if (!ParseLine(text.substr(start, end - start), &entry)) {
            *error = "line " + std::to_string(lineNumber) +
                     " is not \"<sha256 hex>  <size>  <name>\"";
            // Earlier entries are dropped, so a caller never sees a partial list.
            entries->clear();
            return false;
        }
        entries->push_back(std::move(entry));
        // On a last line without '\n' this reaches text.size() and ends the loop.
        start = end + 1;
    }
    return true;
}

bool DescribeFile(const std::string& dataDir, const std::string& name, ManifestEntry* entry) {
    // The name is recorded even when hashing fails.
    entry->name = name;
    return HashFile(PathIn(dataDir, name), &entry->size, &entry->sha256) == HashOutcome::kDone;
}

bool WriteModelManifest(const std::string& dataDir, std::string* error) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code form does not throw; a listing error is left in ec and checked after the
    // loop.
    for (const auto& item : std::filesystem::directory_iterator(dataDir, ec)) {
        const std::string name = item.path().filename().string();
        if (!item.is_regular_file(ec) || name == model_file::kManifest ||
            name == model_file::kUserDict || IsUnfinishedSave(name)) {
            continue;
        }
        // A line break would split the entry across two manifest lines.
        if (name.find('\n') != std::string::npos) {
            *error = "a file name in " + dataDir + " holds a line break";
            return false;
        }
        names.push_back(name);
    }
    if (ec) {
        *error = "cannot list " + dataDir;
        return false;
    }
    // Sorting makes the manifest bytes depend only on the folder's contents, not on the order the
    // listing returns.
    std::sort(names.begin(), names.end());
    std::vector<ManifestEntry> entries(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        // Any file that cannot be hashed stops the write, leaving the old manifest as it was.
        if (!DescribeFile(dataDir, names[i], &entries[i])) {
            *error = "cannot read " + PathIn(dataDir, names[i]);
            return false;
        }
    }
    const std::string text = FormatManifest(entries);
    if (!WriteFileBytes(PathIn(dataDir, model_file::kManifest).c_str(),
                        std::vector<uint8_t>(text.begin(), text.end()))) {
        *error = "cannot write " + PathIn(dataDir, model_file::kManifest);
        return false;
    }
    return true;
}

ManifestCheck CheckManifest(const std::string& dataDir) {
    ManifestCheck check;
    // Problems with the manifest itself report its own name; the loop below switches the name to
    // each listed file.
    check.fileName = model_file::kManifest;
    uint64_t manifestSize = 0;
    bool missing = false;
    if (!StatSize(PathIn(dataDir, model_file::kManifest), &manifestSize, &missing)) {
        // No manifest gives kAbsent, which Passed() accepts, so such a folder loads unchecked.
        check.status = missing ? ManifestStatus::kAbsent : ManifestStatus::kUnreadable;
        return check;
    }
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(PathIn(dataDir, model_file::kManifest).c_str(), &bytes)) {
        check.status = ManifestStatus::kUnreadable;
        return check;
    }
    std::vector<ManifestEntry> entries;
    if (!ParseManifest(std::string(bytes.begin(), bytes.end()), &entries, &check.detail)) {
        check.status = ManifestStatus::kMalformed;
        return check;
    }
    // Only listed files are checked; files in the folder that the manifest omits are not looked
    // at.
    for (const ManifestEntry& listed : entries) {
        check.fileName = listed.name;
        const std::string path = PathIn(dataDir, listed.name);
        uint64_t size = 0;
        // The size first: a file of another size needs no hashing.
        if (!StatSize(path, &size, &missing)) {
            check.status = missing ? ManifestStatus::kFileMissing : ManifestStatus::kFileUnreadable;
            return check;
        }
        std::string hex;
        HashOutcome hashed = HashOutcome::kDone;
        // When the stat size already differs, hashing is skipped and hashed stays kDone, so the
        // size test below reports the stat size. Otherwise HashFile replaces size with the bytes
        // actually read.
        if (size == listed.size) hashed = HashFile(path, &size, &hex);
        if (hashed != HashOutcome::kDone) {
            check.status = hashed == HashOutcome::kMissing ? ManifestStatus::kFileMissing
                                                           : ManifestStatus::kFileUnreadable;
            return check;
        }
        if (size != listed.size) {
            check.status = ManifestStatus::kSizeDiffers;
            check.detail = "size " + std::to_string(size) + ", listed " + std::to_string(listed.size);
            return check;
        }
        if (hex != listed.sha256) {
            check.status = ManifestStatus::kHashDiffers;
            return check;
        }
    }
    check.status = ManifestStatus::kMatches;
    // Cleared on success, so fileName only ever names a failure.
    check.fileName.clear();
    return check;
}

}  // namespace morvexa

// The model manifest (model_file::kManifest in the data folder): one line per
// model file, "<sha256 hex>  <size>  <name>", sorted by name. The trainer
// writes it last; the quiet loader checks every listed file against it, so a
// damaged or swapped file is refused before any store reads it.
#ifndef MORVEXA_LEXICON_MODEL_MANIFEST_H
#define MORVEXA_LEXICON_MODEL_MANIFEST_H

#include <cstdint>
#include <string>
#include <vector>

namespace morvexa {

struct ManifestEntry {
    std::string sha256;  // 64 lower-case hex digits
    uint64_t size = 0;   // bytes
    std::string name;    // file name inside the data folder
};

// The manifest's text: one line per entry, in the order given.
std::string FormatManifest(const std::vector<ManifestEntry>& entries);

// Reads manifest text into *entries. False, with *error naming the line,
// when a line is not "<64 lower-case hex>  <decimal size>  <name>" or the
// name is not a plain file name of the folder.
bool ParseManifest(const std::string& text, std::vector<ManifestEntry>* entries, std::string* error);

// The entry of the file `name` in `dataDir`; false when it cannot be read.
bool DescribeFile(const std::string& dataDir, const std::string& name, ManifestEntry* entry);

// Writes the manifest of `dataDir`: every regular file in it except the
// manifest itself, the user dictionary (which the library rewrites when the
// user saves it) and unfinished saves ("*.tmp.*"). False, with *error set,
// when a file cannot be read or the manifest cannot be written.
bool WriteModelManifest(const std::string& dataDir, std::string* error);

enum class ManifestStatus {
    kAbsent,          // no manifest: nothing to check
    kMatches,         // every listed file has the listed size and SHA-256
    kUnreadable,      // the manifest exists but cannot be read
    kMalformed,       // the manifest's text is not a manifest
    kFileMissing,     // a listed file does not exist
    kFileUnreadable,  // a listed file exists but cannot be read
    kSizeDiffers,     // a listed file's size differs
    kHashDiffers,     // a listed file's SHA-256 differs
};

struct ManifestCheck {
    ManifestStatus status = ManifestStatus::kAbsent;
    std::string fileName;  // the file that failed (kManifest for the manifest's own problems)
    std::string detail;    // what was wrong, for kMalformed and kSizeDiffers
    bool Passed() const { return status == ManifestStatus::kAbsent || status == ManifestStatus::kMatches; }
};

// Checks the files of `dataDir` against its manifest, in the manifest's
// order, stopping at the first that differs.
ManifestCheck CheckManifest(const std::string& dataDir);

}  // namespace morvexa

#endif

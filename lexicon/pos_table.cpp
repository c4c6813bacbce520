/*
 * Reads, writes and validates the per-word tag table. Load takes in the whole file, uses the two
 * header counts to require an exact file size, then decodes the entry records followed by the span
 * records. It passes them to Assign, which also accepts tables built in memory. Assign checks
 * frequencies and span bounds, zeroes the reserved bytes, moves the vectors in, and takes a new
 * generation. Save emits the same layout from the stored vectors.
 */
#include "lexicon/pos_table.h"

#include <utility>

#include "lexicon/table_generation.h"
#include "lexicon/text_file.h"

namespace morvexa {

namespace {

constexpr uint64_t kHeaderBytes = 8;
constexpr uint64_t kRecordBytes = 8;

// A span either has no entries (first -1) or names an existing first entry
// and a run that stays inside the entries.
bool SpansAreValid(const std::vector<TagSpan>& spans, size_t entryTotal) {
    for (const TagSpan& span : spans) {
        // A span with first -1 has no entries, whatever its count holds.
        if (span.first == -1) continue;
        if (span.first < 0 || static_cast<size_t>(span.first) >= entryTotal) return false;
        if (span.count < 0) return false;
        // The sum is taken in 64 bits so that first + count cannot overflow int32. With 10
        // entries, first 8 count 2 ends at entry 9 and passes; count 3 fails.
        if (static_cast<uint64_t>(span.first) + static_cast<uint64_t>(span.count) > entryTotal) return false;
    }
    return true;
}

bool FrequenciesAreValid(const std::vector<TagEntry>& entries) {
    for (const TagEntry& entry : entries) {
        if (entry.frequency < 0) return false;
    }
    return true;
}

}  // namespace

bool CPOS::Load(const char* path) {
    FileBytes bytes;
    if (!bytes.Read(path)) return false;
    if (bytes.size() < kHeaderBytes) return false;
    const int32_t newEntryCount = GetLE32(bytes.data());
    const int32_t newWordCount = GetLE32(bytes.data() + 4);
    if (newEntryCount < 0 || newWordCount < 0) return false;
    // 64-bit arithmetic keeps huge counts from wrapping. For example, 3 entries and 2 words need
    // exactly 8 + 24 + 16 = 48 bytes.
    const uint64_t expected = kHeaderBytes + kRecordBytes * static_cast<uint64_t>(newEntryCount) +
                              kRecordBytes * static_cast<uint64_t>(newWordCount);
    if (bytes.size() != expected) return false;

    const uint8_t* p = bytes.data() + kHeaderBytes;
    std::vector<TagEntry> newEntries(static_cast<size_t>(newEntryCount));
    for (TagEntry& entry : newEntries) {
        // Bytes 1..3 of each record are padding and are skipped.
        entry.tag = p[0];
        entry.frequency = GetLE32(p + 4);
        p += kRecordBytes;
    }
    std::vector<TagSpan> newSpans(static_cast<size_t>(newWordCount));
    for (TagSpan& span : newSpans) {
        span.first = GetLE32(p);
        span.count = GetLE32(p + 4);
        p += kRecordBytes;
    }
    return Assign(std::move(newEntries), std::move(newSpans));
}

bool CPOS::Save(const char* path) const {
    std::vector<uint8_t> bytes;
    bytes.reserve(kHeaderBytes + kRecordBytes * (entries.size() + spans.size()));
    AppendLE32(&bytes, entryCount);
    AppendLE32(&bytes, wordCount);
    for (const TagEntry& entry : entries) {
        bytes.push_back(entry.tag);
        // Padding is written as zero so that each record keeps its 8-byte layout.
        bytes.insert(bytes.end(), 3, 0);
        AppendLE32(&bytes, entry.frequency);
    }
    for (const TagSpan& span : spans) {
        AppendLE32(&bytes, span.first);
        AppendLE32(&bytes, span.count);
    }
    return WriteFileBytes(path, bytes);
}

bool CPOS::Assign(std::vector<TagEntry> newEntries, std::vector<TagSpan> newSpans) {
    // Both counts are stored and written as int32, so larger tables are refused.
    if (newEntries.size() > static_cast<size_t>(INT32_MAX) || newSpans.size() > static_cast<size_t>(INT32_MAX)) {
        return false;
    }
    if (!FrequenciesAreValid(newEntries) || !SpansAreValid(newSpans, newEntries.size())) return false;
    // Reserved bytes are cleared whatever the caller passed, so the stored entries always hold
    // zeros there.
    for (TagEntry& entry : newEntries) entry.reserved[0] = entry.reserved[1] = entry.reserved[2] = 0;
    entries = std::move(newEntries);
    entryCount = static_cast<int32_t>(entries.size());
    spans = std::move(newSpans);
    wordCount = static_cast<int32_t>(spans.size());
    // A fresh generation lets code that keeps values per EntryIndex notice that the entries were
    // replaced.
    generation = NextTableGeneration();
    return true;
}

uint8_t CPOS::FirstTag(int32_t id) const {
    if (id < 0 || id >= wordCount) return 255;
    const int32_t first = spans[static_cast<size_t>(id)].first;
    if (first == -1) return 255;
    return entries[static_cast<size_t>(first)].tag;
}

}  // namespace morvexa

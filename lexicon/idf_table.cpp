/*
 * Loads and saves a sorted file of words with their document frequencies, and answers idf lookups.
 * Load parses the file with a bounds-checked reader into a fresh table. It stores all words back
 * to back in one string with one offset per entry, and checks that the entries strictly increase
 * before it replaces the object. Idf binary-searches that sorted list. Save builds the whole file
 * in memory from a std::map, whose order already matches what Load demands.
 */
#include "lexicon/idf_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "lexicon/text_file.h"

namespace morvexa {
namespace {

constexpr size_t kHeaderBytes = 8;
constexpr size_t kMaxWordBytes = std::numeric_limits<uint16_t>::max();

class ByteReader {
public:
    explicit ByteReader(const FileBytes& bytes) : data(bytes) {}
    bool Int32(int32_t& value) {
        // Comparing against the remaining bytes avoids overflow in at + 4; at never exceeds the
        // size.
        if (data.size() - at < 4) return false;
        uint32_t v = 0;
        // Bytes are assembled from the highest address down, which gives a little-endian value.
        for (int i = 3; i >= 0; --i) v = (v << 8) | data[at + static_cast<size_t>(i)];
        at += 4;
        value = static_cast<int32_t>(v);
        return true;
    }
    bool Uint16(uint16_t& value) {
        if (data.size() - at < 2) return false;
        value = static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
        at += 2;
        return true;
    }
    bool Bytes(size_t n, std::string& out) {
        if (data.size() - at < n) return false;
        out.append(reinterpret_cast<const char*>(data.data() + at), n);
        at += n;
        return true;
    }
    bool AtEnd() const { return at == data.size(); }

private:
    const FileBytes& data;
    size_t at = 0;
};

void PutInt32(std::string& out, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::string_view CIdfTable::WordAt(size_t i) const {
    const size_t end = i + 1 < offsets.size() ? offsets[i + 1] : words.size();
    return std::string_view(words).substr(offsets[i], end - offsets[i]);
}

bool CIdfTable::Load(const char* path) {
    *this = CIdfTable();
    FileBytes bytes;
    if (path == nullptr || !bytes.Read(path) || bytes.size() < kHeaderBytes) return false;
    ByteReader reader(bytes);
    int32_t documents = 0;
    int32_t entries = 0;
    // These two reads cannot fail, because the size check already guarantees 8 bytes.
    reader.Int32(documents);
    reader.Int32(entries);
    // Each entry takes at least 7 bytes (length, one byte, count).
    if (documents < 1 || entries < 0 || static_cast<size_t>(entries) > (bytes.size() - kHeaderBytes) / 7) {
        return false;
    }
    CIdfTable table;
    table.documentCount = documents;
    table.offsets.reserve(static_cast<size_t>(entries));
    table.idf.reserve(static_cast<size_t>(entries));
    for (int32_t i = 0; i < entries; ++i) {
        uint16_t length = 0;
        int32_t frequency = 0;
        const size_t start = table.words.size();
        if (!reader.Uint16(length) || length == 0 || !reader.Bytes(length, table.words) ||
            !reader.Int32(frequency) || frequency < 1 || frequency > documents) {
            return false;
        }
        table.offsets.push_back(static_cast<uint32_t>(start));
        const size_t n = table.offsets.size();
        // Comparing each word with the one before enforces strictly increasing order. This rejects
        // duplicates and keeps the binary search in Idf valid.
        if (n > 1 && !(table.WordAt(n - 2) < table.WordAt(n - 1))) return false;
        // df lies in 1..N, so the idf is finite and never negative: N = 100 and df = 10 give ln
        // 10, about 2.303.
        table.idf.push_back(std::log(static_cast<double>(documents) / frequency));
    }
    if (!reader.AtEnd()) return false;
    if (!table.idf.empty()) {
        std::vector<double> sorted = table.idf;
        // For an even count this takes the upper of the two middle values; with four values it
        // takes index 2 of the sorted order.
        const size_t middle = sorted.size() / 2;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(middle), sorted.end());
        table.defaultIdf = sorted[middle];
    }
    *this = std::move(table);
    return true;
}

bool CIdfTable::Save(const std::map<std::string, int32_t>& documentFrequency, int32_t documentCount,
                     const char* path) {
    if (documentCount < 1 || documentFrequency.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        return false;
    }
    std::string out;
    PutInt32(out, documentCount);
    PutInt32(out, static_cast<int32_t>(documentFrequency.size()));
    for (const auto& [word, frequency] : documentFrequency) {
        // Entries are checked while the buffer is built, so a bad entry returns before the file is
        // opened and leaves any existing file untouched.
        if (word.empty() || word.size() > kMaxWordBytes || frequency < 1 || frequency > documentCount) return false;
        // The length is stored low byte first, matching ByteReader::Uint16.
        out.push_back(static_cast<char>(word.size() & 0xFF));
        out.push_back(static_cast<char>(word.size() >> 8));
        out += word;
        PutInt32(out, frequency);
    }
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && written;
}

double CIdfTable::Idf(std::string_view gbkWord) const {
    size_t lo = 0;
    size_t hi = offsets.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        // Lower-bound search: lo ends at the first word not less than gbkWord, and only an exact
        // match returns its stored idf.
        if (WordAt(mid) < gbkWord) lo = mid + 1; else hi = mid;
    }
    return lo < offsets.size() && WordAt(lo) == gbkWord ? idf[lo] : defaultIdf;
}

}  // namespace morvexa

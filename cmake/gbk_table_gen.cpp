// Writes the GBK table of the library (api/text/gbk_table.h) as C++ source,
// taken from the C library's own GBK converter. Runs at build time only; the
// library itself never calls iconv.
//
//   gbk_table_gen OUTPUT.cpp
//
// Only two-byte codes are taken: a character iconv writes as one byte at or
// above 0x80 (the euro sign as 0x80) counts as lacking a GBK code, since the
// engine reads such a byte as the lead byte of a pair.
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr unsigned kFirstLead = 0x81, kLastLead = 0xFE;
constexpr unsigned kFirstTrail = 0x40, kLastTrail = 0xFE;
constexpr unsigned kTrailCount = kLastTrail - kFirstTrail + 1;
constexpr unsigned kCellCount = (kLastLead - kFirstLead + 1) * kTrailCount;

class Converter {
public:
    Converter(const char* to, const char* from) : handle(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(handle);
    }
    bool ok() const { return handle != reinterpret_cast<iconv_t>(-1); }
    // Converts `in` completely; false on any failure.
    bool Convert(std::vector<unsigned char> in, std::vector<unsigned char>& out) {
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
        unsigned char buffer[16];
        char* src = reinterpret_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = reinterpret_cast<char*>(buffer);
        size_t dstLeft = sizeof buffer;
        if (iconv(handle, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) return false;
        if (iconv(handle, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1)) return false;
        out.assign(buffer, reinterpret_cast<unsigned char*>(dst));
        return srcLeft == 0;
    }

private:
    iconv_t handle;
};

std::vector<unsigned char> Utf32(uint32_t cp) {
    return {static_cast<unsigned char>(cp), static_cast<unsigned char>(cp >> 8),
            static_cast<unsigned char>(cp >> 16), static_cast<unsigned char>(cp >> 24)};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gbk_table_gen OUTPUT.cpp\n");
        return 2;
    }
    Converter decoder("UTF-32LE", "GBK");
    Converter encoder("GBK", "UTF-32LE");
    if (!decoder.ok() || !encoder.ok()) {
        std::fprintf(stderr, "gbk_table_gen: iconv has no GBK converter\n");
        return 1;
    }

    // Code point of every two-byte code (0: none).
    std::vector<uint16_t> decode(kCellCount, 0);
    std::vector<unsigned char> out;
    for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
        for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
            if (trail == 0x7F) continue;
            if (!decoder.Convert({static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)}, out))
                continue;
            if (out.size() != 4) continue;
            const uint32_t cp = out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24;
            if (cp < 0x80 || cp > 0xFFFF) {
                std::fprintf(stderr, "gbk_table_gen: %02X%02X decodes to U+%X, outside the table's range\n",
                             lead, trail, cp);
                return 1;
            }
            decode[(lead - kFirstLead) * kTrailCount + (trail - kFirstTrail)] = static_cast<uint16_t>(cp);
        }
    }

    // GBK code of every code point above ASCII that has a two-byte one.
    std::map<uint32_t, uint16_t> encode;
    for (uint32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        if (!encoder.Convert(Utf32(cp), out) || out.size() != 2) continue;
        if (out[0] < kFirstLead || out[1] < kFirstTrail || out[1] == 0x7F) continue;
        if (cp > 0xFFFF) {
            std::fprintf(stderr, "gbk_table_gen: U+%X has a GBK code, outside the table's range\n", cp);
            return 1;
        }
        encode[cp] = static_cast<uint16_t>(out[0] << 8 | out[1]);
    }

    // Code points by their high byte: a page of 256 codes for every high
    // byte that has any, page 0 empty.
    std::vector<uint8_t> pageOfHighByte(256, 0);
    std::vector<std::vector<uint16_t>> pages(1, std::vector<uint16_t>(256, 0));
    for (const auto& [cp, code] : encode) {
        uint8_t& page = pageOfHighByte[cp >> 8];
        if (page == 0) {
            if (pages.size() > 255) {
                std::fprintf(stderr, "gbk_table_gen: more pages than a byte can number\n");
                return 1;
            }
            page = static_cast<uint8_t>(pages.size());
            pages.emplace_back(256, 0);
        }
        pages[page][cp & 0xFF] = code;
    }

    // Written beside the output and renamed, so a failed run leaves no table
    // that looks complete.
    const std::string partial = std::string(argv[1]) + ".partial";
    FILE* file = std::fopen(partial.c_str(), "w");
    if (file == nullptr) {
        std::fprintf(stderr, "gbk_table_gen: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fprintf(file,
                 "// Generated by cmake/gbk_table_gen.cpp from the C library's GBK converter.\n"
                 "#include \"api/text/gbk_table.h\"\n\nnamespace morvexa {\nnamespace gbk_table {\n\n"
                 "const uint16_t kCodePointOfCell[kCellCount] = {\n");
    for (unsigned i = 0; i < kCellCount; ++i) {
        std::fprintf(file, "0x%04X,%s", decode[i], i % 12 == 11 ? "\n" : "");
    }
    std::fprintf(file, "};\n\nconst uint8_t kPageOfHighByte[256] = {\n");
    for (unsigned i = 0; i < 256; ++i) {
        std::fprintf(file, "%u,%s", pageOfHighByte[i], i % 16 == 15 ? "\n" : "");
    }
    std::fprintf(file, "};\n\nconst uint16_t kCodeOfPage[][256] = {\n");
    for (const std::vector<uint16_t>& page : pages) {
        std::fprintf(file, "{");
        for (unsigned i = 0; i < 256; ++i) {
            std::fprintf(file, "0x%04X,%s", page[i], i % 12 == 11 ? "\n" : "");
        }
        std::fprintf(file, "},\n");
    }
    std::fprintf(file, "};\n\n}  // namespace gbk_table\n}  // namespace morvexa\n");
    const bool written = std::fclose(file) == 0 && std::rename(partial.c_str(), argv[1]) == 0;
    if (!written) std::fprintf(stderr, "gbk_table_gen: cannot write %s\n", argv[1]);
    return written ? 0 : 1;
}

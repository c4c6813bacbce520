// Random-text robustness driver for the public interface.
//
//   morvexa_fuzz [--model DIR] [--seconds N] [--seed S]
//
// Feeds random GBK-like texts (Chinese characters, words, digits of both
// widths, letters, punctuation, line breaks, stray lead bytes, 0x80/0xFF bytes)
// through the string and record analyses, every tag set, keywords, the
// fingerprint and an instance engine, and checks what must hold for any text:
// records lie inside the text in order without overlap, the gaps between them
// are line-break bytes only, untagged output holds the text's words in order,
// and an instance gives the main engine's result. Build it with
// -DMORVEXA_SANITIZE=address (scripts/fuzz.sh) to catch memory errors too.
// Exits 1 at the first violated property, printing the text as hex.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "morvexa.h"

namespace {

// Common GBK words and marks the generator mixes in (UTF-8 shown).
const char* const kPieces[] = {
    "\xD6\xD0\xB9\xFA",          // 中国
    "\xC8\xCB\xC3\xF1",          // 人民
    "\xD2\xBB",                  // 一
    "\xB8\xF6",                  // 个
    "\xC4\xEA",                  // 年
    "\xD4\xC2",                  // 月
    "\xC8\xD5",                  // 日
    "\xB5\xDA",                  // 第
    "\xB7\xD6\xD6\xAE",          // 分之
    "\xA1\xA3",                  // 。
    "\xA3\xAC",                  // ，
    "\xA1\xB0", "\xA1\xB1",      // “ ”
    "\xA1\xAA\xA1\xAA",          // ——
    "\xA3\xB1\xA3\xB9",          // １９
    "\xC8\xFD\xCA\xAE\xB6\xE0",  // 三十多
    "\xCD\xF5",                  // 王
    "\"", "'", "-", "1998", "3.5%", "abc", "x86", " ", "\r\n", "\n", "\r",
    "?", "!", ".", "/", ":",
};

std::string RandomText(std::mt19937& rng) {
    std::uniform_int_distribution<int> length(0, 60);
    std::uniform_int_distribution<int> kind(0, 9);
    std::string text;
    const int parts = length(rng);
    for (int i = 0; i < parts; ++i) {
        switch (kind(rng)) {
            case 0: case 1: case 2: {  // a GB2312 Chinese character
                text += static_cast<char>(0xB0 + rng() % 0x48);
                text += static_cast<char>(0xA1 + rng() % 0x5E);
                break;
            }
            case 3: case 4: case 5: case 6:
                text += kPieces[rng() % (sizeof(kPieces) / sizeof(kPieces[0]))];
                break;
            case 7: {  // any two-byte GBK code, symbols included
                text += static_cast<char>(0x81 + rng() % 0x7E);
                text += static_cast<char>(0x40 + rng() % 0xBF);
                break;
            }
            case 8: {  // a printable ASCII byte
                text += static_cast<char>(0x20 + rng() % 0x5F);
                break;
            }
            default: {  // a stray high byte (may pair with what follows)
                text += static_cast<char>(0x80 + rng() % 0x80);
                break;
            }
        }
    }
    if (!text.empty() && rng() % 4 == 0) text += static_cast<char>(0x81 + rng() % 0x7E);
    return text;
}

std::string Hex(const std::string& text) {
    std::string out;
    char buf[4];
    for (unsigned char c : text) {
        std::snprintf(buf, sizeof buf, "%02X", c);
        out += buf;
    }
    return out;
}

bool Fail(const std::string& text, const char* what) {
    std::fprintf(stderr, "property violated: %s\ntext (hex): %s\n", what, Hex(text).c_str());
    return false;
}

// Records: inside the text, in order, no overlap, only line breaks between.
bool CheckRecords(const std::string& text, const WordResult* records, int count) {
    if (count < 0) return Fail(text, "negative record count");
    if (count > 0 && records == nullptr) return Fail(text, "records missing");
    size_t covered = 0;
    for (int i = 0; i < count; ++i) {
        const WordResult& r = records[i];
        if (r.start < 0 || r.length <= 0 ||
            static_cast<size_t>(r.start) + static_cast<size_t>(r.length) > text.size())
            return Fail(text, "record outside the text");
        if (static_cast<size_t>(r.start) < covered) return Fail(text, "records overlap");
        for (size_t b = covered; b < static_cast<size_t>(r.start); ++b)
            if (text[b] != '\r' && text[b] != '\n') return Fail(text, "gap between records");
        if (std::memchr(r.tag, 0, sizeof r.tag) == nullptr) return Fail(text, "tag not terminated");
        if (r.kind < 0 || r.kind > 2) return Fail(text, "record kind out of range");
        covered = static_cast<size_t>(r.start) + static_cast<size_t>(r.length);
    }
    for (size_t b = covered; b < text.size(); ++b)
        if (text[b] != '\r' && text[b] != '\n') return Fail(text, "text after the last record");
    return true;
}

// Untagged output is the text's words, each followed by one space, except
// line breaks; dropping the added spaces must give back the text. Spaces of
// the text are words too, so they come out doubled; compare without spaces.
bool CheckUntagged(const std::string& text, const char* result) {
    if (result == nullptr) return Fail(text, "no untagged result");
    std::string a, b;
    for (char c : text)
        if (c != ' ') a += c;
    for (const char* p = result; *p; ++p)
        if (*p != ' ') b += *p;
    if (a != b) return Fail(text, "untagged output does not hold the text");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string model = MORVEXA_FUZZ_DEFAULT_MODEL;
    double seconds = 30;
    unsigned seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--model") model = argv[i + 1];
        else if (option == "--seconds") seconds = std::atof(argv[i + 1]);
        else if (option == "--seed") seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else {
            std::fprintf(stderr, "usage: morvexa_fuzz [--model DIR] [--seconds N] [--seed S]\n");
            return 2;
        }
    }
    if (!MORVEXA_Init(model.c_str())) {
        std::fprintf(stderr, "cannot initialise from %s\n", model.c_str());
        return 1;
    }
    std::mt19937 rng(seed);
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    long texts = 0;
    bool ok = true;
    {
        CMORVEXA30 instance;
        std::vector<WordResult> keywords;
        while (ok && std::chrono::steady_clock::now() < deadline) {
            const std::string text = RandomText(rng);
            ok = CheckUntagged(text, MORVEXA_ParagraphProcess(text.c_str(), 0));
            if (!ok) break;
            MORVEXA_SetPOSmap(static_cast<int>(rng() % 4));
            const char* tagged = MORVEXA_ParagraphProcess(text.c_str(), 1);
            if (tagged == nullptr) ok = Fail(text, "no tagged result");
            int count = -1;
            const WordResult* records = MORVEXA_ParagraphProcessA(text.c_str(), &count);
            ok = ok && CheckRecords(text, records, count);
            if (ok) {
                keywords.assign(static_cast<size_t>(count) + 1, WordResult{});
                int keywordCount = 0;
                if (MORVEXA_KeyWord(keywords.data(), &keywordCount) != 1)
                    ok = Fail(text, "keywords refused");
                else if (keywordCount < 0 || keywordCount > count)
                    ok = Fail(text, "keyword count out of range");
                (void)MORVEXA_FingerPrint();
            }
            if (ok) {
                MORVEXA_SetPOSmap(0);
                const std::string mine = MORVEXA_ParagraphProcess(text.c_str(), 1);
                const char* theirs = instance.ParagraphProcess(text.c_str(), 1);
                if (theirs == nullptr || mine != theirs) ok = Fail(text, "instance differs from main engine");
            }
            ++texts;
        }
    }
    MORVEXA_Exit();
    std::printf("%ld texts, %s\n", texts, ok ? "no property violated" : "FAILED");
    return ok ? 0 : 1;
}

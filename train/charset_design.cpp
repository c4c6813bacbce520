#include "train/charset_design.h"

#include <string>

#include "api/text/engine_text.h"
#include "lexicon/model_contract.h"
#include "tools/encoding.h"

namespace morvexa {
namespace {

bool In(const std::u32string& set, uint32_t u) {
    return set.find(static_cast<char32_t>(u)) != std::u32string::npos;
}

bool InRange(uint32_t u, uint32_t lo, uint32_t hi) { return u >= lo && u <= hi; }

// GBK's first user-defined area, AAA1-AFFE. The UTF-8 text layer hands the
// engine every character GBK lacks as its first code (kStandInCode).
constexpr uint32_t kUserAreaFirstLead = 0xAA;
constexpr uint32_t kUserAreaLastLead = 0xAF;
constexpr uint32_t kUserAreaFirstTrail = 0xA1;
constexpr uint32_t kUserAreaLastTrail = 0xFE;
static_assert(kStandInCode >> 8 >= kUserAreaFirstLead && kStandInCode >> 8 <= kUserAreaLastLead &&
                  (kStandInCode & 0xFF) >= kUserAreaFirstTrail &&
                  (kStandInCode & 0xFF) <= kUserAreaLastTrail,
              "the stand-in lies in the user-defined area classed as a symbol");

// Math operators: symbols of their own, never part of a word or a letter
// run ("3×4" is a number, a sign and a number). The signs that may start a
// number (± ＋) are handled before this test.
bool IsMathOperator(uint32_t u) {
    return u == 0x00AC || u == 0x00B1 || u == 0x00D7 || u == 0x00F7 || u == 0xFFE2 ||
           InRange(u, 0x2190, 0x21FF) || InRange(u, 0x2200, 0x22FF) ||
           InRange(u, 0xFE62, 0xFE66);  // small + - < > =
}

// Letters of alphabetic scripts: Latin (ASCII, full-width, accented and the
// pinyin letters ā ü ê ɑ ɡ ...), Greek and Cyrillic. The Latin-1 block holds
// the operators × and ÷ among its letters.
bool IsLetter(uint32_t u) {
    if (IsMathOperator(u)) return false;
    return InRange(u, 'A', 'Z') || InRange(u, 'a', 'z') || InRange(u, 0xFF21, 0xFF3A) ||
           InRange(u, 0xFF41, 0xFF5A) || InRange(u, 0x00C0, 0x024F) ||  // Latin-1 and extended
           InRange(u, 0x0250, 0x02AF) ||                                // ɑ ɡ (IPA letters)
           InRange(u, 0x1E00, 0x1EFF) ||                                // Latin extended additional
           InRange(u, 0x0391, 0x03C9) || InRange(u, 0x0400, 0x04FF);
}

// General punctuation and symbols that form atoms of their own and start no
// dictionary word.
// The ellipsis is left out: "……" is a word of the dictionary, and
// punctuation atoms start no word.
bool IsPunctuation(uint32_t u) {
    if (u == 0x2026) return false;
    if (u < 0x80) return (u >= 0x20 && u < 0x30) || (u >= 0x3A && u < 0x41) ||
                         (u >= 0x5B && u < 0x61) || (u >= 0x7B && u < 0x7F);
    return IsMathOperator(u) || InRange(u, 0x2010, 0x205E) || InRange(u, 0x3000, 0x3006) ||
           InRange(u, 0x3008, 0x301F) || InRange(u, 0xFE30, 0xFE4F) ||
           InRange(u, 0xFF01, 0xFF0F) || InRange(u, 0xFF1A, 0xFF20) ||
           InRange(u, 0xFF3B, 0xFF40) || InRange(u, 0xFF5B, 0xFF65) || u == 0x00B7 ||
           u == 0xFFE3 || u == 0xFFE5;
}

}  // namespace

uint8_t ClassOfUnicode(uint32_t u) {
    // Line breaks end a sentence and keep the input's lines in the output.
    if (u == '\n' || u == '\r') return kClassLineEnd;
    // A tab is white space like the space: an atom of its own that starts no word.
    if (u == '\t') return kClassPunctuation;
    if (InRange(u, '0', '9')) return kClassDigit;
    if (InRange(u, 0xFF10, 0xFF19)) return kClassFullWidthDigit;  // full-width digits
    if (IsLetter(u)) return kClassLetter;
    // Sentence ends: full stop, question and exclamation marks. The ASCII
    // full stop is a separator (3.14, www.example.org), not a sentence end.
    if (In(U"?!\u3002\uFF1F\uFF01", u)) return kClassSentenceEnd;
    // Dashes: runs of them are one atom.
    if (In(U"\u2014\u2015", u)) return kClassDash;
    // Signs start numbers ("－０．４", "-9", "±０．５", "＋３") and join digit
    // runs. The ASCII "+" stays with the marks below: it takes the id of its
    // full-width form, which only punctuation classes do.
    if (In(U"-\uFF0D\u00B1\uFF0B", u)) return kClassSign;
    // Marks that may stand inside numbers and strings: decimal and ratio
    // separators, slash, percent, tilde for ranges, the ASCII apostrophe and
    // the characters of addresses.
    if (In(U".'/:%#@&_+\u2236\u00B7\uFF0E\uFF0F\uFF05\u2030\uFF5E", u)) return kClassInnerMark;
    // Numbers written as one sign: circled, bracketed and Roman numerals.
    if (InRange(u, 0x2460, 0x249B) || InRange(u, 0x2160, 0x217F) || InRange(u, 0x3220, 0x3229)) {
        return kClassNumberSign;
    }
    if (In(U"零〇○一二三四五六七八九两壹贰叁肆伍陆柒捌玖", u)) return kClassNumeral;
    if (In(U"十拾百千万亿佰仟兆", u)) return kClassMagnitude;
    if (In(U"几数", u)) return kClassApproximate;  // "几十", "数百": numbers of their own
    if (In(U"多余", u)) return kClassNumeralFiller;  // "三十多万", but not "三十多" alone
    if (u == U'第') return kClassOrdinalPrefix;
    if (u == U'分') return kClassFraction;  // "三分之一"; a minute after a number
    if (u == U'之') return kClassFractionOf;
    if (u == U'初') return kClassPrefix;  // "初五"
    if (In(U"月日", u)) return kClassDateUnit;  // date units; "五月份" takes "份" too
    if (In(U"号时秒", u)) return kClassTimeUnit;
    if (u == U'年') return kClassYear;  // year unit after a year-like number
    if (In(U"代级", u)) return kClassYearStop;  // "八十年代", "三年级": not a year
    if (u == U'钟') return kClassMinuteStop;  // "十分钟": the minute stays a word
    if (In(U"子母", u)) return kClassFractionStop;  // "分子", "分母"
    if (IsPunctuation(u)) return kClassPunctuation;
    return kClassPlain;
}

std::vector<uint8_t> BuildCharacterClasses() {
    std::vector<uint8_t> classes(65536, 0);
    for (uint32_t code = 1; code < 0x80; ++code) classes[code] = ClassOfUnicode(code);
    for (uint32_t lead = 0x81; lead <= 0xFE; ++lead) {
        for (uint32_t trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const uint32_t code = lead * 256 + trail;
            const uint32_t u = GbkCodeToUnicode(code);
            if (u == 0xFFFFFFFFu) continue;
            classes[code] = ClassOfUnicode(u);
        }
    }
    // The stand-in's area: symbols that stand alone and start no word (class
    // 1), so that a character GBK lacks never joins a word or takes a name
    // or unknown-word role.
    for (uint32_t lead = kUserAreaFirstLead; lead <= kUserAreaLastLead; ++lead) {
        for (uint32_t trail = kUserAreaFirstTrail; trail <= kUserAreaLastTrail; ++trail) {
            classes[lead * 256 + trail] = 1;
        }
    }
    return classes;
}

}  // namespace morvexa

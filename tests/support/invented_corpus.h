// Tiny invented corpora for the trainer's tests: lines written in UTF-8
// ("word/tag word/tag ..."), parsed as the corpus reader parses the GBK
// corpus.
#ifndef MORVEXA_TESTS_SUPPORT_INVENTED_CORPUS_H
#define MORVEXA_TESTS_SUPPORT_INVENTED_CORPUS_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/encoding.h"
#include "train/corpus_reader.h"

namespace morvexa_test {

// `utf8` in GBK; a test failure when GBK lacks one of its characters.
inline std::string Gbk(const std::string& utf8) {
    std::string gbk;
    EXPECT_TRUE(morvexa::GbkCodec().EncodeExact(utf8, &gbk)) << utf8;
    return gbk;
}

// One paragraph per line; a test failure for a line the reader refuses.
inline std::vector<morvexa::CorpusParagraph> Parse(const std::vector<std::string>& utf8Lines) {
    std::vector<morvexa::CorpusParagraph> paragraphs;
    for (const std::string& line : utf8Lines) {
        morvexa::CorpusParagraph p;
        EXPECT_TRUE(morvexa::ParseCorpusLine(Gbk(line), &p));
        paragraphs.push_back(p);
    }
    return paragraphs;
}

// The paragraphs as the trainer's stages take them.
inline std::vector<const morvexa::CorpusParagraph*> Pointers(
    const std::vector<morvexa::CorpusParagraph>& paragraphs) {
    std::vector<const morvexa::CorpusParagraph*> out;
    for (const morvexa::CorpusParagraph& p : paragraphs) out.push_back(&p);
    return out;
}

}  // namespace morvexa_test

#endif

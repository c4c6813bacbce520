// A text converted with iconv (e.g. "GBK" from "UTF-8"), for tests of the
// public interfaces that compare the C interface's GBK results with UTF-8.
#ifndef MORVEXA_TESTS_SUPPORT_ICONV_TEXT_H
#define MORVEXA_TESTS_SUPPORT_ICONV_TEXT_H

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace morvexa_test {

inline std::string Convert(const std::string& text, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string in = text;
    std::string out(text.size() * 2 + 16, '\0');
    char* inp = in.data();
    char* outp = out.data();
    size_t inLeft = in.size();
    size_t outLeft = out.size();
    EXPECT_NE(iconv(cd, &inp, &inLeft, &outp, &outLeft), static_cast<size_t>(-1)) << text;
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace morvexa_test

#endif

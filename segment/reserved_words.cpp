// Special words of the core dictionary (GBK bytes).
#include "segment/reserved_words.h"

namespace morvexa {

// Written with hexadecimal escapes so that the source stays UTF-8 while the
// strings are the GBK bytes the dictionary holds.
const char* const kSpecialWords[15] = {
    "\xCA\xBC##\xCA\xBC",  // 始##始
    "\xC4\xA9##\xC4\xA9",  // 末##末
    "\xCE\xB4##\xB4\xAE",  // 未##串
    "\xCE\xB4##\xC8\xCB",  // 未##人
    "\xCE\xB4##\xB5\xD8",  // 未##地
    "\xCE\xB4##\xCD\xC5",  // 未##团
    "\xCE\xB4##\xCA\xB1",  // 未##时
    "\xCE\xB4##\xCA\xFD",  // 未##数
    "\xCE\xB4##\xD7\xA8",  // 未##专
    "\xA1\xB0",  // “
    "\xA1\xB1",  // ”
    "\xA1\xAE",  // ‘
    "\xA1\xAF",  // ’
    "\xA1\xAA\xA1\xAA\xA1\xAA",  // ———
    "\xD2\xBB",  // 一
};

}  // namespace morvexa

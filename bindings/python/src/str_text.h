// A Python str read as UTF-8 with the GIL released. A str is immutable and
// its characters stay where they are while a reference is held, so its
// data may be read by any thread; only the Python calls need the GIL.
#ifndef MORVEXA_BINDINGS_STR_TEXT_H
#define MORVEXA_BINDINGS_STR_TEXT_H

#include <Python.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace morvexa_python {

// The characters of a str (the caller keeps a reference to it).
struct StrData {
    int kind = PyUnicode_1BYTE_KIND;  // bytes per character: 1, 2 or 4
    const void* data = nullptr;
    std::size_t length = 0;  // characters
    bool ascii = false;      // 1-byte characters below 0x80: the data is its UTF-8
};

// Under the GIL: where the characters of `str` (a str) are.
StrData ReadStr(PyObject* str);

// Without the GIL: the UTF-8 of `text`, either the str's own data (ASCII)
// or encoded into *buffer. False when the str holds a lone surrogate, which
// UTF-8 cannot carry (PyUnicode_AsUTF8String then raises the error).
bool Utf8Of(const StrData& text, std::string* buffer, std::string_view* utf8);

}  // namespace morvexa_python

#endif

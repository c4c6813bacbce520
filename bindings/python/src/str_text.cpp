/*
 * Gets the UTF-8 of a str in two steps. ReadStr runs under the GIL and records the str's kind,
 * data pointer, length and ASCII flag. Utf8Of later runs without the GIL and either views ASCII
 * data in place or encodes it into the caller's buffer through WriteUtf8, with one instantiation
 * for each character width.
 */
#include "str_text.h"

#include <cstdint>

namespace morvexa_python {
namespace {

// Writes the UTF-8 of the characters of `data` from `out` on; the end of
// what was written, or null at a surrogate.
template <typename Char>
char* WriteUtf8(const Char* data, std::size_t length, char* out) {
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint32_t c = data[i];
        // For example, U+4E2D takes the three-byte branch: 0xE0 | 0x4 = 0xE4, 0x80 | 0x38 = 0xB8
        // and 0x80 | 0x2D = 0xAD.
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // A code unit in D800–DFFF, which the 2-byte and 4-byte kinds can hold, stops the
            // write with null, leaving partial bytes behind.
            if (c >= 0xD800 && c <= 0xDFFF) return nullptr;
            *out++ = static_cast<char>(0xE0 | (c >> 12));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *out++ = static_cast<char>(0xF0 | (c >> 18));
            *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

StrData ReadStr(PyObject* str) {
    StrData text;
    text.kind = PyUnicode_KIND(str);
    text.data = PyUnicode_DATA(str);
    text.length = static_cast<std::size_t>(PyUnicode_GET_LENGTH(str));
    text.ascii = PyUnicode_IS_ASCII(str);
    return text;
}

bool Utf8Of(const StrData& text, std::string* buffer, std::string_view* utf8) {
    // The view aliases the str's own characters, so *buffer is untouched, and the view lasts only
    // as long as the caller's reference to the str.
    if (text.ascii) {
        *utf8 = std::string_view(static_cast<const char*>(text.data), text.length);
        return true;
    }
    // At most 2 bytes a character of the 1-byte kind, 3 of the 2-byte kind
    // (no surrogates), 4 of the 4-byte kind.
    const std::size_t most = text.kind == PyUnicode_1BYTE_KIND ? 2 : text.kind == PyUnicode_2BYTE_KIND ? 3 : 4;
    // Sizing for the worst case up front lets WriteUtf8 write without bounds checks. For example,
    // 10 characters of the 2-byte kind reserve 30 bytes.
    buffer->resize(text.length * most);
    char* const begin = &(*buffer)[0];
    char* end = nullptr;
    switch (text.kind) {
        case PyUnicode_1BYTE_KIND:
            end = WriteUtf8(static_cast<const Py_UCS1*>(text.data), text.length, begin);
            break;
        case PyUnicode_2BYTE_KIND:
            end = WriteUtf8(static_cast<const Py_UCS2*>(text.data), text.length, begin);
            break;
        default:
            end = WriteUtf8(static_cast<const Py_UCS4*>(text.data), text.length, begin);
    }
    // On a surrogate, *utf8 is left as it was, and *buffer holds bytes that are not to be used.
    if (end == nullptr) return false;
    // Trimming to the bytes actually written gives the view its exact length. The view points into
    // *buffer, so it holds only until *buffer is changed again.
    buffer->resize(static_cast<std::size_t>(end - begin));
    *utf8 = *buffer;
    return true;
}

}  // namespace morvexa_python

/*
 * Implements StrBuf. Each Assign and Append reduces to AssignBytes or AppendBytes, which either
 * grow to exactly the size needed or copy in place with memmove, because the source may overlap
 * the buffer.
 */
#include "api/str_buf.h"

#include <cstring>
#include <utility>

namespace morvexa {

StrBuf::StrBuf() : capacity(kDefaultCapacity), bytes(new char[kDefaultCapacity]()) {}

StrBuf::~StrBuf() = default;

void StrBuf::AssignBytes(const char* source, uint32_t count) {
    // The terminator needs one extra byte, so equality already grows the buffer; for example,
    // capacity 1024 and count 1024 grow it to 1025.
    if (count >= capacity) {
        std::unique_ptr<char[]> grown(new char[count + 1]());
        std::memcpy(grown.get(), source, count);
        bytes = std::move(grown);  // after the copy: source may lie in the old bytes
        capacity = count + 1;
    } else {
        std::memmove(bytes.get(), source, count);
        bytes[count] = '\0';
    }
    length = count;
}

void StrBuf::AppendBytes(const char* source, uint32_t count) {
    // An append whose total plus terminator would pass UINT32_MAX is dropped, and the string stays
    // unchanged.
    if (count > UINT32_MAX - 1 - length) return;
    const uint32_t total = length + count;
    if (total >= capacity) {
        std::unique_ptr<char[]> grown(new char[total + 1]());
        // After Free the bytes are null and the length is 0, so there is nothing to copy.
        if (bytes != nullptr) std::memcpy(grown.get(), bytes.get(), length);
        std::memcpy(grown.get() + length, source, count);
        bytes = std::move(grown);  // after the copy: source may lie in the old bytes
        capacity = total + 1;
    } else {
        std::memmove(bytes.get() + length, source, count);
        bytes[total] = '\0';
    }
    length = total;
}

void StrBuf::Assign(const StrBuf& s) { AssignBytes(s.c_str(), s.length); }

void StrBuf::Assign(const char* text) {
    // A null text assigns the empty string, whereas Append with null changes nothing.
    if (text == nullptr) text = "";
    AssignBytes(text, static_cast<uint32_t>(std::strlen(text)));
}

void StrBuf::Append(const StrBuf& s) { AppendBytes(s.c_str(), s.length); }

void StrBuf::Append(const char* text) {
    if (text == nullptr) return;
    AppendBytes(text, static_cast<uint32_t>(std::strlen(text)));
}

void StrBuf::Free() {
    bytes.reset();
    length = 0;
    capacity = 0;
}

}  // namespace morvexa

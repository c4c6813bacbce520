#include "api/str_buf.h"

#include <cstring>
#include <new>

namespace morvexa {

StrBuf::StrBuf() {
    bytes = new (std::nothrow) char[kDefaultCapacity]();
    if (bytes != nullptr) capacity = kDefaultCapacity;
}

StrBuf::~StrBuf() { delete[] bytes; }

void StrBuf::AssignBytes(const char* source, uint32_t count) {
    if (count >= capacity) {
        char* grown = new (std::nothrow) char[count + 1]();
        if (grown == nullptr) return;
        std::memcpy(grown, source, count);
        delete[] bytes;  // after the copy: source may lie in it
        bytes = grown;
        capacity = count + 1;
    } else {
        std::memmove(bytes, source, count);
        bytes[count] = '\0';
    }
    length = count;
}

void StrBuf::AppendBytes(const char* source, uint32_t count) {
    if (count > UINT32_MAX - 1 - length) return;
    const uint32_t total = length + count;
    if (total >= capacity) {
        char* grown = new (std::nothrow) char[total + 1]();
        if (grown == nullptr) return;
        if (bytes != nullptr) std::memcpy(grown, bytes, length);
        std::memcpy(grown + length, source, count);
        delete[] bytes;  // after the copy: source may lie in it
        bytes = grown;
        capacity = total + 1;
    } else {
        std::memmove(bytes + length, source, count);
        bytes[total] = '\0';
    }
    length = total;
}

void StrBuf::Assign(const StrBuf& s) { AssignBytes(s.c_str(), s.length); }

void StrBuf::Assign(const char* text) {
    if (text == nullptr) text = "";
    AssignBytes(text, static_cast<uint32_t>(std::strlen(text)));
}

void StrBuf::Append(const StrBuf& s) { AppendBytes(s.c_str(), s.length); }

void StrBuf::Append(const char* text) {
    if (text == nullptr) return;
    AppendBytes(text, static_cast<uint32_t>(std::strlen(text)));
}

void StrBuf::Free() {
    delete[] bytes;
    bytes = nullptr;
    length = 0;
    capacity = 0;
}

}  // namespace morvexa

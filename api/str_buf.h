// Growable zero-terminated byte string used for settings and file paths.
#ifndef MORVEXA_API_STR_BUF_H
#define MORVEXA_API_STR_BUF_H

#include <cstdint>
#include <memory>

namespace morvexa {

// Invariant while a buffer is owned: capacity > length and bytes[length] == 0.
// Growth is exact (to the size needed, no more) and the buffer never shrinks.
// When memory runs out while growing, std::bad_alloc leaves the string as it
// was (the C interface's guard turns it into the failure value).
class StrBuf {
public:
    static constexpr uint32_t kDefaultCapacity = 1024;

    // Owns a zero-filled buffer of kDefaultCapacity bytes, length 0.
    StrBuf();
    ~StrBuf();
    StrBuf(const StrBuf&) = delete;
    StrBuf& operator=(const StrBuf&) = delete;

    // Replaces the text; grows to length + 1 when length >= capacity.
    void Assign(const StrBuf& s);
    void Assign(const char* text);
    // Appends; grows to length + added + 1 when that sum reaches capacity.
    // The argument may be (part of) this string itself.
    void Append(const StrBuf& s);
    void Append(const char* text);
    // Releases the buffer: length 0, capacity 0; c_str() is then "".
    void Free();

    uint32_t Length() const { return length; }
    uint32_t Capacity() const { return capacity; }
    const char* c_str() const { return bytes != nullptr ? bytes.get() : ""; }

private:
    void AppendBytes(const char* source, uint32_t count);
    void AssignBytes(const char* source, uint32_t count);

    uint32_t length = 0;
    uint32_t capacity = 0;
    std::unique_ptr<char[]> bytes;
};

}  // namespace morvexa

#endif

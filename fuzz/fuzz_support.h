// Shared pieces of the libFuzzer targets: a private scratch folder, the model
// to analyse with, and the properties every analysis result must have.
#ifndef MORVEXA_FUZZ_FUZZ_SUPPORT_H
#define MORVEXA_FUZZ_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "morvexa.h"

namespace morvexa_fuzz {

// A folder of this process (in /dev/shm when it can be used, since the targets
// write and flush files on every input), removed when the process exits.
// (MORVEXA_Init writes its debug log into the working directory, which
// scripts/fuzz.sh sets to a folder of the build.)
const std::string& ScratchDir();

// The shipped model ($MORVEXA_FUZZ_MODEL overrides it).
std::string ShippedModelDir();

// Copies Configure.xml and every file of Data/ from the model at `from` into
// the folder `to` (created); exits the process when that fails.
void CopyModel(const std::string& from, const std::string& to);

// Initialises the library from `base`; exits the process when it cannot.
void InitOrExit(const std::string& base);

// Writes `bytes` to `path`, replacing it; aborts when that fails.
void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);

// The input as a text the entry points accept: zero bytes become 'z'.
std::string TextOf(const uint8_t* data, size_t size);

// Reports a violated property with the text as hex and aborts, so that
// libFuzzer keeps the input as a crash.
[[noreturn]] void Violation(const char* what, const std::string& text);

// Records lie inside the text in order without overlap, with only line-break
// bytes between them, and carry terminated tags and known kinds.
void CheckRecords(const std::string& text, const WordResult* records, int count);

// Untagged output holds the text: dropping spaces from both gives the same bytes.
void CheckUntagged(const std::string& text, const char* result);

}  // namespace morvexa_fuzz

#endif

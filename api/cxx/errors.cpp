// The exception classes of the C++ interface.
#include <string>
#include <utility>

#include "morvexa.hpp"

namespace morvexa {

Error::~Error() = default;

// The file travels with the message, so a caller can tell which file failed: the model loader
// passes the failed file, or the configuration path when the directory cannot be resolved.
ModelError::ModelError(const std::string& message, std::string file)
    : Error(message), file_(std::move(file)) {}
ModelError::~ModelError() = default;
const std::string& ModelError::file() const { return file_; }

// The offset counts UTF-8 bytes from the start of the whole text the caller gave.
TextError::TextError(const std::string& message, std::size_t byteOffset)
    : Error(message), byteOffset_(byteOffset) {}
TextError::~TextError() = default;
std::size_t TextError::byteOffset() const { return byteOffset_; }

}  // namespace morvexa

// User dictionaries of the analysis: lines "word [freq] [tag]" (blanks or
// tabs between; a number in the second column is a frequency, taken and not
// used; tag "n" when absent), UTF-8, empty lines and lines starting with '#'
// skipped. Tags are ASCII without '/' (the text format splits at it).
#ifndef MORVEXA_TOOLS_USER_WORDS_H
#define MORVEXA_TOOLS_USER_WORDS_H

#include <cstddef>
#include <string>
#include <vector>

#include "morvexa.hpp"

namespace morvexa {

// Adds the words of the file at `path` to `model` for this run (nothing is
// saved). Each malformed line is skipped and described in *problems
// ("PATH:N: reason"). False with *failure ("PATH: reason") when the file
// cannot be read.
bool AddUserWords(Model& model, const std::string& path, std::vector<std::string>* problems,
                  std::string* failure);

}  // namespace morvexa

#endif

// The model directory of the morvexa program: where it is found and where
// its files are, as its Configure.xml names them.
#ifndef MORVEXA_TOOLS_MODEL_DIR_H
#define MORVEXA_TOOLS_MODEL_DIR_H

#include <string>

#include "tools/commands.h"

namespace morvexa {

// The tag sets a command can name, by their numbers in the library.
constexpr int kTagSetCount = 4;
// "fine", "first", "pku" or "pku-first" -> 0 .. 3; false for anything else.
bool ParseTagSet(const std::string& name, int* number);

// True when `dir` holds a Configure.xml.
bool IsModelDir(const std::string& dir);

// The model directory: `given` when not empty, else the first of `lookup`
// (see ModelLookup). Empty when none is found.
std::string FindModel(const std::string& given, const ModelLookup& lookup);

// The installed model: `fromProgram` (relative to the running program's
// folder, so that an installed tree may move) when it holds a model, else
// `absolute`.
std::string InstalledModel(const std::string& fromProgram, const std::string& absolute);

// Path of the model file `name` in the data directory of `model`.
std::string ModelFile(const std::string& model, const std::string& name);

// Path of the tag map of tag set `number` (0 .. kTagSetCount - 1).
std::string TagMapFile(const std::string& model, int number);

}  // namespace morvexa

#endif

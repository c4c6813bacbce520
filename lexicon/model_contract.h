// The model's contract: what the engine, the trainer, the tests and the
// benchmarks agree on about the files of a model directory. data/README.md
// documents the same names and codes for people.
#ifndef MORVEXA_LEXICON_MODEL_CONTRACT_H
#define MORVEXA_LEXICON_MODEL_CONTRACT_H

namespace morvexa {
namespace model_file {

// Required stores, in the order initialisation loads them.
constexpr const char* kCharset = "charset.type";
constexpr const char* kCoreDict = "CoreDict.pdat";
constexpr const char* kUnigram = "CoreDict.unig";
constexpr const char* kBigram = "BiWord.big";
constexpr const char* kCoreTags = "CoreDict.pos";
constexpr const char* kCoreContext = "MORVEXA30.ctx";
constexpr const char* kRoleTable = "nr.role";
constexpr const char* kRoleContext = "nr.ctx";
constexpr const char* kNameAutomaton = "nr.fsa";

// Tag set maps. The fine map is the one Configure.xml names by default.
constexpr const char* kFineMap = "MORVEXA.map";
constexpr const char* kFineFirstMap = "MORVEXA_First.map";
constexpr const char* kPkuMap = "PKU.map";
constexpr const char* kPkuFirstMap = "PKU_First.map";

// Optional stores.
constexpr const char* kUserDict = "UserDict.pdat";
constexpr const char* kFieldDict = "FieldDict.pdat";
constexpr const char* kFieldTags = "FieldDict.pos";
constexpr const char* kGranDict = "GranDict.pdat";
constexpr const char* kGranTags = "GranDict.pos";
// Traditional -> Simplified character folding, applied by the program's
// UTF-8 layer before analysis (lexicon/char_fold.h).
constexpr const char* kTraditionalFold = "t2s.fold";

}  // namespace model_file
}  // namespace morvexa

#endif

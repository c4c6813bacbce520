// What a morvexa::Model shares: the stores of one model directory and its
// user words. One SharedModel per canonical directory while any Model or
// Analyzer of it lives (see model.cpp).
#ifndef MORVEXA_API_CXX_MODEL_IMPL_H
#define MORVEXA_API_CXX_MODEL_IMPL_H

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "api/model_stores.h"
#include "lexicon/char_fold.h"
#include "lexicon/idf_table.h"
#include "morvexa.hpp"

namespace morvexa {

struct SharedModel {
    std::string directory;              // canonical path
    std::vector<std::string> warnings;  // "path: reason" of dropped optional files
    // Never null; its userDict is never null either (user words added later
    // reach analysers built before). Analysers read it under UserDictLock()
    // held shared; changes of the user words hold it exclusively.
    std::unique_ptr<ModelStores> stores;
    // Document frequencies for TF-IDF keywords; null when the model has no
    // CoreDict.idf (keywords then weigh by counts). A damaged file is dropped
    // with a warning.
    std::unique_ptr<CIdfTable> idf;
    // Traditional -> Simplified character table; empty when the model has
    // no t2s.fold.
    CCharFold traditionalFold;
};

struct __attribute__((visibility("hidden"))) Model::Impl {
    std::shared_ptr<SharedModel> shared;  // never null
};

// The GBK spelling of a UTF-8 text every character of which has a GBK code.
// Throws TextError for invalid UTF-8; false (out unspecified) when a
// character has no GBK code.
bool GbkSpelling(std::string_view utf8, std::string& out);

}  // namespace morvexa

#endif

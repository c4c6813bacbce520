// Shared check for binary store loaders: damaged files are refused and leave
// the store as it was.
#ifndef MORVEXA_TESTS_SUPPORT_STORE_FILE_CASES_H
#define MORVEXA_TESTS_SUPPORT_STORE_FILE_CASES_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lexicon/text_file.h"
#include "support/scratch_file.h"

namespace morvexa_test {

struct DamagedFileCase {
    const char* what;
    std::vector<uint8_t> bytes;
};

// For every case, a `Store` loaded from `goodBytes` must refuse the case's
// bytes and still satisfy `expectUnchanged`; a missing file is refused the
// same way. `load(store, path)` loads a file; `suffix` names the file kind.
template <typename Store, typename LoadFn, typename ExpectFn>
void ExpectDamagedFilesRefused(const std::vector<uint8_t>& goodBytes,
                               const std::vector<DamagedFileCase>& cases, const char* suffix,
                               LoadFn load, ExpectFn expectUnchanged) {
    ScratchFile good(suffix);
    ASSERT_TRUE(morvexa::WriteFileBytes(good.path(), goodBytes));
    const std::string badSuffix = std::string("_bad") + suffix;
    for (const DamagedFileCase& c : cases) {
        SCOPED_TRACE(c.what);
        Store store;
        ASSERT_TRUE(load(store, good.path()));
        ScratchFile bad(badSuffix.c_str());
        ASSERT_TRUE(morvexa::WriteFileBytes(bad.path(), c.bytes));
        EXPECT_FALSE(load(store, bad.path()));
        expectUnchanged(store);
    }
    SCOPED_TRACE("missing file");
    Store store;
    ASSERT_TRUE(load(store, good.path()));
    const std::string missing = std::string("/nonexistent/dir/store") + suffix;
    EXPECT_FALSE(load(store, missing.c_str()));
    expectUnchanged(store);
}

}  // namespace morvexa_test

#endif

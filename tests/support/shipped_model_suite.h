// A test suite that loads the shipped model (data/) once for all its tests:
// derive the suite's fixture from ShippedModelSuite and use `shipped`.
#ifndef MORVEXA_TESTS_SUPPORT_SHIPPED_MODEL_SUITE_H
#define MORVEXA_TESTS_SUPPORT_SHIPPED_MODEL_SUITE_H

#include <gtest/gtest.h>

#include <memory>

#include "morvexa.hpp"

namespace morvexa_test {

class ShippedModelSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { shipped = std::make_unique<morvexa::Model>(MORVEXA_SOURCE_DIR "/data"); }
    static void TearDownTestSuite() { shipped.reset(); }
    static inline std::unique_ptr<morvexa::Model> shipped;
};

}  // namespace morvexa_test

#endif

#include "tools/huge_page_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace morvexa {
namespace {

// The mapping of /proc/self/smaps that holds `address`: its path ("[heap]"
// for the heap) and its VmFlags; empty strings when none holds it.
struct Mapping {
    std::string path;
    std::string flags;
};

Mapping MappingOf(const void* address) {
    const auto wanted = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    Mapping found;
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        unsigned long long start = 0, end = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx ", &start, &end) == 2 && line.find(':') > line.find(' ')) {
            inside = wanted >= start && wanted < end;
            if (inside) {
                std::istringstream fields(line);
                std::string skipped;
                for (int i = 0; i < 5; ++i) fields >> skipped;  // range, perms, offset, device, inode
                fields >> found.path;
            }
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            found.flags = line + " ";
            return found;
        }
    }
    return Mapping();
}

#if defined(MORVEXA_HUGE_PAGE_HEAP)

// A block of several megabytes (a model array) comes from the heap, not from
// a mapping of its own, and the heap carries the huge-page advice ("hg").
TEST(HugePageHeap, LargeBlocksComeFromTheHeapAdvisedForHugePages) {
    const std::vector<char> before(size_t{3} << 20, 'a');
    ASSERT_NE(MappingOf(before.data()).path, "[heap]") << "without the call a large block is mapped apart";

    UseHugePagesForHeap();
    for (const size_t megabytes : {3, 8, 20}) {
        const std::vector<char> block(megabytes << 20, 'b');
        const Mapping mapping = MappingOf(block.data());
        EXPECT_EQ(mapping.path, "[heap]") << megabytes << " MB";
        EXPECT_NE(mapping.flags.find(" hg "), std::string::npos) << megabytes << " MB: " << mapping.flags;
        EXPECT_EQ(block[(megabytes << 20) - 1], 'b');
    }
}

#endif

}  // namespace
}  // namespace morvexa

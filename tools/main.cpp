// morvexa: analyse text, look into dictionaries, train and evaluate models.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "tools/commands.h"
#include "tools/huge_page_heap.h"
#include "tools/model_dir.h"

#ifndef MORVEXA_INSTALLED_MODEL_DIR
// These three default to empty when the build defines no path. IsModelDir rejects an empty
// directory, so FindModel then skips that step.
#define MORVEXA_INSTALLED_MODEL_DIR ""
#endif
#ifndef MORVEXA_INSTALLED_MODEL_FROM_PROGRAM
#define MORVEXA_INSTALLED_MODEL_FROM_PROGRAM ""
#endif
#ifndef MORVEXA_BUILD_MODEL_DIR
#define MORVEXA_BUILD_MODEL_DIR ""
#endif

int main(int argc, char** argv) {
    morvexa::UseHugePagesForHeap();
    // C++ streams stop syncing with C stdio, which speeds them up but leaves output mixed with
    // printf unordered.
    std::ios::sync_with_stdio(false);
    const char* environment = std::getenv("MORVEXA_MODEL");
    // The model lookup order is the MORVEXA_MODEL value, then the installed model, then the build
    // tree's model.
    morvexa::CommandContext context{std::cin, std::cout, std::cerr,
                                    {environment != nullptr ? environment : "",
                                     morvexa::InstalledModel(MORVEXA_INSTALLED_MODEL_FROM_PROGRAM,
                                                             MORVEXA_INSTALLED_MODEL_DIR),
                                     MORVEXA_BUILD_MODEL_DIR},
                                    0,
                                    1};
    // argv[0] is dropped, so commands see only the arguments.
    return morvexa::RunProgram(std::vector<std::string>(argv + 1, argv + argc), context);
}

/*
 * Turns exceptions caught by Guarded into run-log lines; a null message is logged as an empty one.
 */
#include "api/guard.h"

#include "api/logs.h"

namespace morvexa {

void ReportCaught(const char* where, const char* what) noexcept {
    RunLog("%s: %s\n", where, what != nullptr ? what : "");
}

}  // namespace morvexa

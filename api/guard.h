// The one error policy of the C interface: every exported function and every
// CMORVEXA30 method runs its body through Guarded, so that no exception
// crosses the interface. A caught exception becomes the function's
// documented failure value and a line in the run log.
#ifndef MORVEXA_API_GUARD_H
#define MORVEXA_API_GUARD_H

#include <exception>
#include <utility>

namespace morvexa {

// Writes "<where>: <what>\n" to the run log (dropped when it is not open).
void ReportCaught(const char* where, const char* what) noexcept;

// Runs body() and returns its result; returns `failure` when it throws.
template <class Result, class Body>
Result Guarded(const char* where, Result failure, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (const std::exception& e) {
        ReportCaught(where, e.what());
    } catch (...) {
        ReportCaught(where, "unknown exception");
    }
    return failure;
}

// The same for bodies without a result.
template <class Body>
void GuardedVoid(const char* where, Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (const std::exception& e) {
        ReportCaught(where, e.what());
    } catch (...) {
        ReportCaught(where, "unknown exception");
    }
}

}  // namespace morvexa

#endif

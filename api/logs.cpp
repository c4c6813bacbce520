/*
 * Keeps the debug and run logs as two file handles private to this file. Opening either log first
 * closes the one left open, and writing to a log that is not open does nothing.
 */
#include "api/logs.h"

#include <cstdarg>
#include <cstdio>

namespace morvexa {
namespace {

std::FILE* debugLog = nullptr;
std::FILE* runLog = nullptr;

void Close(std::FILE*& file) {
    if (file != nullptr) std::fclose(file);
    // Set to null so that a second Close and any later Write find the log closed.
    file = nullptr;
}

void Write(std::FILE* file, const char* format, va_list args) {
    if (file == nullptr) return;
    std::vfprintf(file, format, args);
    // Flushed at once so each message reaches the file even when the log is never closed.
    std::fflush(file);
}

}  // namespace

bool OpenDebugLog() {
    Close(debugLog);
    debugLog = std::fopen(kDebugLogName, "w");
    return debugLog != nullptr;
}

void CloseDebugLog() { Close(debugLog); }

void DebugLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Write(debugLog, format, args);
    va_end(args);
}

bool OpenRunLog(const char* path) {
    Close(runLog);
    runLog = std::fopen(path, "w");
    return runLog != nullptr;
}


void CloseRunLog() { Close(runLog); }

void RunLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Write(runLog, format, args);
    va_end(args);
}

}  // namespace morvexa

// The debug log (written during initialisation, in the current working
// directory) and the run log (base path, switched on by the configuration).
// Every message is one formatted write followed by a flush; a message for a
// log that is not open is dropped.
#ifndef MORVEXA_API_LOGS_H
#define MORVEXA_API_LOGS_H

namespace morvexa {

constexpr const char* kDebugLogName = "MORVEXA_Debug.log";
constexpr const char* kRunLogName = "MORVEXA30.log";

// Creates (or empties) kDebugLogName in the current working directory,
// closing a debug log left open. False when it cannot be created.
bool OpenDebugLog();
void CloseDebugLog();
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Creates (or empties) the run log at `path`, closing one left open.
bool OpenRunLog(const char* path);
void CloseRunLog();
void RunLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace morvexa

#endif

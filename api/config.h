// Configure.xml reading, the process-wide settings and the paths built from
// them.
#ifndef MORVEXA_API_CONFIG_H
#define MORVEXA_API_CONFIG_H

#include "api/str_buf.h"

namespace morvexa {

constexpr const char* kPathSeparator = "/";
constexpr const char* kConfigFileName = "Configure.xml";
constexpr const char* kDefaultDataPath = "Data";

// Configuration keys (GranularityContorl is the key's established spelling).
constexpr const char* kKeyDataPath = "DataPath";
constexpr const char* kKeyTagSet = "TagSet";
constexpr const char* kKeyLog = "Log";
constexpr const char* kKeyUserDict = "UserDict";
constexpr const char* kKeyFieldDict = "FieldDict";
constexpr const char* kKeyGranularity = "GranularityContorl";

// Finds the value of `key` in the configuration text by plain substring
// search: the value starts right after the first "key>" and ends before the
// first following "</key", or at the end of the text when there is none. The
// value is copied unchanged (no trimming) with a terminating zero into
// `value`, which must hold strlen(text) + 1 bytes. Returns false, leaving
// `value` untouched, when "key>" does not occur (or an argument is null).
bool GetConfigValue(const char* text, const char* key, char* value);

// True when the whole value equals "on" ignoring ASCII letter case.
bool SwitchIsOn(const char* value);

// Process-wide settings: they exist while the library is loaded and keep
// their values across MORVEXA_Exit.
StrBuf& BasePath();
StrBuf& DataPathSetting();
StrBuf& TagSetSetting();

// out = base path + separator + name (configuration file, run log).
void BuildBasePath(StrBuf& out, const char* name);
// out = base path + separator + DataPath + separator + name (model files).
void BuildDataPath(StrBuf& out, const char* name);

}  // namespace morvexa

#endif

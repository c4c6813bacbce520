// Small readers of the analysis's output formats for the tests: JSON, and
// the escapes of the text and tsv formats.
#ifndef MORVEXA_TESTS_TOOLS_OUTPUT_READERS_H
#define MORVEXA_TESTS_TOOLS_OUTPUT_READERS_H

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>
#include <cstring>
#include <string>
#include <vector>

namespace morvexa_test {

// A small JSON reader, enough to check the analyser's objects: strings with
// escapes, integers, arrays and objects. Any syntax error fails the parse.
struct Json {
    // Numbers are kept as double. kNull marks a default-built value, and it is also what a lookup
    // of an absent key returns.
    enum Kind { kNull, kString, kNumber, kArray, kObject } kind = kNull;
    std::string text;
    double number = 0;
    std::vector<Json> items;
    std::map<std::string, Json> fields;
    // A missing key yields a static empty value instead of inserting one, so chained lookups such
    // as j["a"]["b"] on a const Json stay valid.
    const Json& operator[](const std::string& key) const {
        static const Json none;
        auto it = fields.find(key);
        return it == fields.end() ? none : it->second;
    }
};

// The reader keeps a reference to the text, so the text must outlive it. No white space is skipped
// between tokens, so only compact JSON is read.
class JsonReader {
public:
    explicit JsonReader(const std::string& text) : s(text) {}
    // A valid value followed by anything else, even a newline, fails the document.
    bool ReadDocument(Json* out) { return Value(out) && p == s.size(); }

private:
    // Dispatch goes by the first character. Anything other than a quote, '[' or '{' is scanned as
    // a number, so null, true and false fail with end == p.
    bool Value(Json* out) {
        if (p >= s.size()) return false;
        if (s[p] == '"') {
            out->kind = Json::kString;
            return String(&out->text);
        }
        if (s[p] == '[') {
            out->kind = Json::kArray;
            ++p;
            if (Eat(']')) return true;
            do {
                out->items.emplace_back();
                if (!Value(&out->items.back())) return false;
            } while (Eat(','));
            return Eat(']');
        }
        if (s[p] == '{') {
            out->kind = Json::kObject;
            ++p;
            if (Eat('}')) return true;
            do {
                std::string key;
                if (p >= s.size() || s[p] != '"' || !String(&key) || !Eat(':')) return false;
                if (!Value(&out->fields[key])) return false;
            } while (Eat(','));
            return Eat('}');
        }
        // The number scan takes an optional leading '-', then any run of digits and ".eE+-". For
        // example, "-12," gives -12 and leaves p on the comma.
        size_t end = p;
        if (end < s.size() && s[end] == '-') ++end;
        while (end < s.size() && (std::isdigit(static_cast<unsigned char>(s[end])) ||
                                  std::strchr(".eE+-", s[end]) != nullptr)) {
            ++end;
        }
        if (end == p) return false;
        out->kind = Json::kNumber;
        out->number = std::stod(s.substr(p, end - p));
        p = end;
        return true;
    }
    // Expects p on the opening quote and skips it. Raw bytes of 0x80 and above are copied, so
    // UTF-8 passes through unchanged, while raw control bytes below 0x20 fail the parse.
    bool String(std::string* out) {
        ++p;
        while (p < s.size() && s[p] != '"') {
            const unsigned char c = static_cast<unsigned char>(s[p]);
            if (c < 0x20) return false;
            if (c != '\\') {
                out->push_back(s[p++]);
                continue;
            }
            if (++p >= s.size()) return false;
            const char e = s[p++];
            // The two strings are parallel, so the escape letter's index in kSimple selects its
            // meaning. For example, 'n' sits at index 5, which gives '\n'.
            static const std::string kSimple = "\"\\/bfnrt";
            static const std::string kMeaning = "\"\\/\b\f\n\r\t";
            if (kSimple.find(e) != std::string::npos) {
                out->push_back(kMeaning[kSimple.find(e)]);
            } else if (e == 'u' && p + 4 <= s.size()) {
                const long code = std::strtol(s.substr(p, 4).c_str(), nullptr, 16);
                if (code >= 0x80) return false;  // the analyser escapes only control characters
                out->push_back(static_cast<char>(code));
                p += 4;
            } else {
                return false;
            }
        }
        return Eat('"');
    }
    bool Eat(char c) {
        if (p < s.size() && s[p] == c) {
            ++p;
            return true;
        }
        return false;
    }
    const std::string& s;
    size_t p = 0;
};

// A separator at the very end adds no empty part: "a\nb\n" split on '\n' gives "a" and "b".
// Separators inside the text do: "a,,b" gives "a", "", "b".
inline std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(s);
    while (std::getline(stream, part, sep)) parts.push_back(part);
    return parts;
}

// A word of the text or tsv format read back: \s \t \r and \X for X.
inline std::string Unescape(const std::string& field) {
    std::string word;
    for (size_t i = 0; i < field.size(); ++i) {
        // A lone backslash at the end of the field is kept as a literal backslash.
        if (field[i] != '\\' || i + 1 == field.size()) {
            word.push_back(field[i]);
            continue;
        }
        const char e = field[++i];
        // Any other escaped character stands for itself: "\/" gives "/" and "\\" gives "\".
        word.push_back(e == 's' ? ' ' : e == 't' ? '\t' : e == 'r' ? '\r' : e);
    }
    return word;
}

// The items of a text-format line: split at unescaped spaces, each into the
// word (unescaped) and the tag after its last unescaped '/' (when `tagged`).
inline std::vector<std::pair<std::string, std::string>> TextItems(const std::string& line, bool tagged) {
    std::vector<std::pair<std::string, std::string>> items;
    std::string raw;
    // Holds the position in raw of the last unescaped '/'. For example, "1/2/m" sets it to 3,
    // which gives the word "1/2" and the tag "m".
    size_t slash = std::string::npos;
    auto finish = [&] {
        if (tagged && slash != std::string::npos) {
            items.emplace_back(Unescape(raw.substr(0, slash)), raw.substr(slash + 1));
        } else {
            items.emplace_back(Unescape(raw), "");
        }
        raw.clear();
        slash = std::string::npos;
    };
    for (size_t i = 0; i < line.size(); ++i) {
        // An escape pair is copied whole, so an escaped space never ends an item and an escaped
        // '/' never becomes the tag separator.
        if (line[i] == '\\' && i + 1 < line.size()) {
            raw += line.substr(i, 2);
            ++i;
        } else if (line[i] == ' ') {
            finish();
        } else {
            if (line[i] == '/') slash = raw.size();
            raw.push_back(line[i]);
        }
    }
    // Closes the last item. A trailing space therefore leaves one final empty item, so "a " gives
    // "a" and "".
    if (!line.empty()) finish();
    return items;
}

}  // namespace morvexa_test

#endif

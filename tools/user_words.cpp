/*
 * Reads a user dictionary file line by line and adds each entry to the model. AddUserWords opens
 * the file, feeds its lines through LineSplitter, skips blank and '#' lines, and hands the rest to
 * AddLine, which splits the fields, picks the tag and calls Model::AddUserWord. A bad line is
 * recorded as "PATH:N: reason" and reading goes on. False is returned only when the file cannot be
 * opened or the splitter reports a read error.
 */
#include "tools/user_words.h"

#include <cstring>
#include <string_view>

#include "tools/input_lines.h"

namespace morvexa {
namespace {

// Splits at runs of spaces and tabs, so leading, trailing and repeated separators give no empty
// fields: " a\t\tb " yields "a" and "b".
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
        if (at > start) fields.push_back(line.substr(start, at - start));
    }
    return fields;
}

// True only for a non-empty run of ASCII digits, so "-3" and "1.5" do not count as numbers.
bool IsNumber(std::string_view field) {
    return !field.empty() && field.find_first_not_of("0123456789") == std::string_view::npos;
}

// Adds the word of one line; the reason when the line is malformed, else "".
std::string AddLine(Model& model, std::string_view line) {
    const std::vector<std::string_view> fields = Fields(line);
    // The caller drops lines made only of blanks and tabs, so at least one field exists and
    // fields[0] below is valid.
    if (fields.size() > 3) return "more than three fields";
    std::string_view tag = "n";
    // With three fields the middle one must be a frequency, which is checked but not kept. With
    // two fields, a numeric second field leaves the tag at "n" ("词 5"), and any other second field
    // becomes the tag ("词 v" gives "v").
    if (fields.size() == 3) {
        if (!IsNumber(fields[1])) return "the frequency '" + std::string(fields[1]) + "' is no number";
        tag = fields[2];
    } else if (fields.size() == 2 && !IsNumber(fields[1])) {
        tag = fields[1];
    }
    for (char c : tag) {
        if (c == '/' || static_cast<unsigned char>(c) >= 0x80) {
            return "the tag '" + std::string(tag) + "' is not ASCII without '/'";
        }
    }
    try {
        model.AddUserWord(fields[0], tag);
    } catch (const Error& e) {
        std::string reason = e.what();
        // Drops the library's "morvexa: " prefix so the reason reads cleanly after "PATH:N: ".
        if (reason.rfind("morvexa: ", 0) == 0) reason.erase(0, std::strlen("morvexa: "));
        return reason;
    }
    return "";
}

}  // namespace

bool AddUserWords(Model& model, const std::string& path, std::vector<std::string>* problems,
                  std::string* failure) {
    std::uint64_t size = 0;
    std::string reason;
    const int fd = OpenInputFile(path, &size, &reason);
    if (fd < 0) {
        *failure = path + ": " + reason;
        return false;
    }
    const std::unique_ptr<ByteSource> source = DescriptorSource(fd, true);
    LineSplitter splitter(*source);
    LineBatch batch;
    while (splitter.Next(&batch)) {
        for (std::size_t i = 0; i < batch.lines.size(); ++i) {
            const std::string& line = batch.lines[i];
            const std::size_t first = line.find_first_not_of(" \t");
            // Indented comments count as comments too, because the '#' test looks at the first
            // character that is not a blank or tab.
            if (first == std::string::npos || line[first] == '#') continue;
            const std::string problem = AddLine(model, line);
            if (!problem.empty()) {
                // Line i of the batch is numbered batch.firstLine + i.
                problems->push_back(path + ":" + std::to_string(batch.firstLine + i) + ": " + problem);
            }
        }
    }
    // The read error is checked only after the loop, so any problems gathered before it stay in
    // *problems even when this returns false.
    if (splitter.ReadError() != 0) {
        *failure = path + ": " + std::strerror(splitter.ReadError());
        return false;
    }
    return true;
}

}  // namespace morvexa

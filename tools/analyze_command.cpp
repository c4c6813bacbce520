// morvexa analyze: UTF-8 text in, words (and tags, offsets, keywords) out.
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "lexicon/pos_map.h"
#include "morvexa.h"
#include "tools/command_line.h"
#include "tools/commands.h"
#include "tools/encoding.h"
#include "tools/engine_session.h"
#include "tools/model_dir.h"
#include "tools/text_util.h"
#include "tools/traditional_folding.h"

namespace morvexa {
namespace {

const char* const kAnalyzeHelp =
    "usage: morvexa analyze [options] [FILE...]\n"
    "\n"
    "Segments UTF-8 text into words with part-of-speech tags, one result per\n"
    "input line. Reads the FILEs in turn, or standard input (also for \"-\").\n"
    "\n"
    "options:\n"
    "  -t, --text TEXT        analyse TEXT instead of files\n"
    "  -m, --model DIR        model directory (default: $MORVEXA_MODEL, else the\n"
    "                         installed model, else the build tree's data/)\n"
    "      --no-tags          words only\n"
    "      --tagset SET       fine (default), first, pku or pku-first\n"
    "  -f, --format FORMAT    text (default): word/tag word/tag ...\n"
    "                         tsv: word TAB tag TAB byte offset, one word per\n"
    "                              line, a blank line after each input line\n"
    "                              (a tab or backslash in a word: \\t, \\\\)\n"
    "                         json: one object per line with the words, tags and\n"
    "                              character offsets (start, end)\n"
    "  -u, --user-dict FILE   user words, \"word [tag]\" per line (UTF-8), for\n"
    "                         this run only; nothing is written to the model\n"
    "  -k, --keywords N       the N heaviest keywords of each line with weights\n"
    "                         (text and tsv print them instead of the words)\n"
    "      --keep-traditional analyse Traditional characters as they are (by default\n"
    "                         a model with a t2s.fold table analyses them in their\n"
    "                         Simplified form; the output keeps the originals)\n"
    "  -j, --threads N        analyse with N engines in parallel (text format\n"
    "                         without --keywords); the output keeps input order\n"
    "  -h, --help             show this help\n"
    "  -V, --version          show the program's version\n"
    "\n"
    "Characters without a GBK code (e.g. emoji) are analysed as '?'; tsv and\n"
    "json show the original characters.\n"
    "\n"
    "examples:\n"
    "  morvexa analyze -t '他说今天天气很好。'\n"
    "  morvexa analyze --format json --tagset pku < news.txt\n"
    "  morvexa analyze -j 2 big.txt > big.seg\n";

enum class Format { kText, kTsv, kJson };

struct AnalyzeOptions {
    std::string model;
    bool tagged = true;
    int tagset = 0;
    Format format = Format::kText;
    std::string userDict;
    long keywords = 0;
    long threads = 1;
    bool keepTraditional = false;
    bool hasText = false;
    std::string text;
    std::vector<std::string> files;
};

const std::vector<OptionSpec> kAnalyzeOptions = {
    {"text", 't', OptionValue::kRequired},     {"model", 'm', OptionValue::kRequired},
    {"no-tags", 0, OptionValue::kNone},        {"tagset", 0, OptionValue::kRequired},
    {"format", 'f', OptionValue::kRequired},   {"user-dict", 'u', OptionValue::kRequired},
    {"keywords", 'k', OptionValue::kRequired}, {"threads", 'j', OptionValue::kRequired},
    {"keep-traditional", 0, OptionValue::kNone},
};

// Fills *o from the parsed options; the reason of a usage error, or empty.
std::string TakeAnalyzeOptions(const ParsedOptions& parsed, AnalyzeOptions* o) {
    o->model = parsed.Get("model");
    o->tagged = !parsed.Has("no-tags");
    if (parsed.Has("tagset") && !ParseTagSet(parsed.Get("tagset"), &o->tagset)) {
        return "unknown tag set '" + parsed.Get("tagset") + "' (use fine, first, pku or pku-first)";
    }
    const std::string format = parsed.Get("format", "text");
    if (format == "text") o->format = Format::kText;
    else if (format == "tsv") o->format = Format::kTsv;
    else if (format == "json") o->format = Format::kJson;
    else return "unknown format '" + format + "' (use text, tsv or json)";
    o->userDict = parsed.Get("user-dict");
    if (parsed.Has("user-dict") && o->userDict.empty()) return "--user-dict needs a file";
    if (parsed.Has("keywords") && !ParseInt(parsed.Get("keywords"), 1, 100000, &o->keywords)) {
        return "--keywords wants a number of at least 1";
    }
    if (parsed.Has("threads") && !ParseInt(parsed.Get("threads"), 1, 256, &o->threads)) {
        return "--threads wants a number from 1 to 256";
    }
    if (o->threads > 1 && (o->format != Format::kText || o->keywords > 0)) {
        return "--threads works with --format text and without --keywords";
    }
    o->keepTraditional = parsed.Has("keep-traditional");
    o->hasText = parsed.Has("text");
    o->text = parsed.Get("text");
    o->files = parsed.operands;
    if (o->hasText && !o->files.empty()) return "give either --text or files, not both";
    return "";
}

// Tag name of a record: its zero-padded 8-byte field.
std::string RecordTag(const WordResult& r) { return std::string(r.tag, strnlen(r.tag, sizeof r.tag)); }

// A word as a tsv field: tab and backslash written as \t and \\.
std::string TsvField(const std::string& word) {
    std::string out;
    for (char c : word) {
        if (c == '\t') out += "\\t";
        else if (c == '\\') out += "\\\\";
        else out.push_back(c);
    }
    return out;
}

void TrimTrailingSpaces(std::string* s) {
    while (!s->empty() && s->back() == ' ') s->pop_back();
}

// Rewrites the tags of a "word/tag word/tag " result with `names` (tag name
// of the fine set -> name in the chosen set). A tag is the text between the
// last '/' of an item and the following space; words may hold '/' and
// spaces, tags hold neither.
std::string TranslateTags(const std::string& result,
                          const std::unordered_map<std::string, std::string>& names) {
    std::string out;
    size_t p = 0;
    while (p < result.size()) {
        size_t slash = result.find('/', p + 1);
        size_t end = std::string::npos;
        while (slash != std::string::npos) {
            end = result.find_first_of("/ ", slash + 1);
            if (end != std::string::npos && result[end] == ' ' && end > slash + 1) break;
            slash = result.find('/', slash + 1);
        }
        if (slash == std::string::npos) {
            out.append(result, p, std::string::npos);
            break;
        }
        const std::string tag = result.substr(slash + 1, end - slash - 1);
        auto it = names.find(tag);
        out.append(result, p, slash + 1 - p);
        out += it != names.end() ? it->second : tag;
        out.push_back(' ');
        p = end + 1;
    }
    return out;
}

// Analyses lines one at a time with the main engine and writes the results.
class LineAnalyzer {
public:
    LineAnalyzer(const AnalyzeOptions& options, const TraditionalFolding& traditional, CommandContext& context)
        : o(options), folding(traditional), io(context) {}

    void Analyze(std::string line, long lineNumber) {
        StripCarriageReturn(&line);
        if (ReplaceInvalidUtf8(&line)) WarnReplaced(lineNumber);
        codec.EncodeLine(line, &prepared);
        if (prepared.replaced) WarnReplaced(lineNumber);
        folded = folding.Fold(&prepared.gbk, &original);
        if (o.format == Format::kText && o.keywords == 0) {
            io.out << TextResult() << '\n';
            return;
        }
        int count = 0;
        const WordResult* records =
            prepared.gbk.empty() ? nullptr : MORVEXA_ParagraphProcessA(prepared.gbk.c_str(), &count);
        if (records == nullptr) count = 0;
        words.assign(records, records + count);
        keywords.clear();
        if (o.keywords > 0 && count > 0) {
            keywords.resize(static_cast<size_t>(count));
            int written = 0;
            if (MORVEXA_KeyWord(keywords.data(), &written) != 1) written = 0;
            if (written > o.keywords) written = static_cast<int>(o.keywords);
            keywords.resize(static_cast<size_t>(written > 0 ? written : 0));
        }
        if (o.format == Format::kJson) WriteJson(line);
        else if (o.format == Format::kTsv) WriteTsv(line);
        else WriteKeywordText(line);
    }

    bool Warned() const { return warned; }

private:
    std::string TextResult() {
        if (prepared.gbk.empty()) return "";
        const char* result = MORVEXA_ParagraphProcess(prepared.gbk.c_str(), o.tagged ? 1 : 0);
        std::string gbk = result != nullptr ? result : "";
        if (folded) gbk = TraditionalFolding::Unfold(gbk, prepared.gbk, original);
        std::string out = codec.Decode(gbk);
        TrimTrailingSpaces(&out);
        return out;
    }

    // The UTF-8 text of a record's byte range; false when it lies outside.
    bool Slice(const std::string& line, const WordResult& r, std::string* word, uint32_t* byteStart,
               uint32_t* charStart, uint32_t* charEnd) const {
        const size_t n = prepared.gbk.size();
        if (r.start < 0 || r.length <= 0 || static_cast<size_t>(r.start) + static_cast<size_t>(r.length) > n) {
            return false;
        }
        const size_t b = static_cast<size_t>(r.start), e = b + static_cast<size_t>(r.length);
        *byteStart = prepared.utf8Byte[b];
        *charStart = prepared.utf8Char[b];
        *charEnd = prepared.utf8Char[e];
        *word = line.substr(*byteStart, prepared.utf8Byte[e] - *byteStart);
        return true;
    }

    void WriteTsv(const std::string& line) {
        std::string word;
        uint32_t byteStart = 0, charStart = 0, charEnd = 0;
        for (const WordResult& r : o.keywords > 0 ? keywords : words) {
            if (!Slice(line, r, &word, &byteStart, &charStart, &charEnd)) continue;
            io.out << TsvField(word);
            if (o.tagged) io.out << '\t' << RecordTag(r);
            if (o.keywords > 0) io.out << '\t' << r.weight << '\n';
            else io.out << '\t' << byteStart << '\n';
        }
        io.out << '\n';
    }

    void WriteKeywordText(const std::string& line) {
        std::string word, out;
        uint32_t byteStart = 0, charStart = 0, charEnd = 0;
        for (const WordResult& r : keywords) {
            if (!Slice(line, r, &word, &byteStart, &charStart, &charEnd)) continue;
            if (!out.empty()) out.push_back(' ');
            out += word;
            if (o.tagged) out += "/" + RecordTag(r);
            out += ":" + std::to_string(r.weight);
        }
        io.out << out << '\n';
    }

    void WriteJson(const std::string& line) {
        std::string word;
        uint32_t byteStart = 0, charStart = 0, charEnd = 0;
        io.out << "{\"text\":\"" << JsonEscape(line) << "\",\"words\":[";
        bool first = true;
        for (const WordResult& r : words) {
            if (!Slice(line, r, &word, &byteStart, &charStart, &charEnd)) continue;
            io.out << (first ? "" : ",") << "{\"word\":\"" << JsonEscape(word) << '"';
            if (o.tagged) io.out << ",\"tag\":\"" << JsonEscape(RecordTag(r)) << '"';
            io.out << ",\"start\":" << charStart << ",\"end\":" << charEnd << '}';
            first = false;
        }
        io.out << ']';
        if (o.keywords > 0) {
            io.out << ",\"keywords\":[";
            first = true;
            for (const WordResult& r : keywords) {
                if (!Slice(line, r, &word, &byteStart, &charStart, &charEnd)) continue;
                io.out << (first ? "" : ",") << "{\"word\":\"" << JsonEscape(word) << '"';
                if (o.tagged) io.out << ",\"tag\":\"" << JsonEscape(RecordTag(r)) << '"';
                io.out << ",\"weight\":" << r.weight << '}';
                first = false;
            }
            io.out << ']';
        }
        io.out << "}\n";
    }

    void WarnReplaced(long lineNumber) {
        if (warned) return;
        warned = true;
        io.err << "morvexa analyze: warning: line " << lineNumber
               << " has characters without a GBK code or invalid UTF-8; they are analysed as '?'"
                  " (further cases not reported)\n";
    }

    const AnalyzeOptions& o;
    const TraditionalFolding& folding;
    CommandContext& io;
    GbkCodec codec;
    EngineLine prepared;
    std::string original;  // the line's GBK before folding
    bool folded = false;
    std::vector<WordResult> words, keywords;
    bool warned = false;
};

// Reads the lines of every input in turn; the first line of each input loses
// a UTF-8 byte order mark.
class LineReader {
public:
    LineReader(const AnalyzeOptions& options, CommandContext& context) : o(options), io(context) {
        if (o.hasText) text = std::make_unique<std::istringstream>(o.text);
    }

    // False at the end of all input. Unreadable files are reported and skipped.
    bool Next(std::string* line) {
        for (;;) {
            if (current == nullptr && !OpenNext()) return false;
            if (std::getline(*current, *line)) {
                if (firstOfInput) StripByteOrderMark(line);
                firstOfInput = false;
                ++number;
                return true;
            }
            current = nullptr;
        }
    }

    long Number() const { return number; }
    bool Failed() const { return failed; }

private:
    bool OpenNext() {
        firstOfInput = true;
        if (o.hasText) {
            if (next++ > 0) return false;
            current = text.get();
            return true;
        }
        if (o.files.empty()) {
            if (next++ > 0) return false;
            current = &io.in;
            return true;
        }
        while (next < o.files.size()) {
            const std::string& name = o.files[next++];
            if (name == "-") {
                current = &io.in;
                return true;
            }
            file = std::make_unique<std::ifstream>(name, std::ios::binary);
            if (*file) {
                current = file.get();
                return true;
            }
            io.err << "morvexa analyze: cannot read " << name << "\n";
            failed = true;
        }
        return false;
    }

    const AnalyzeOptions& o;
    CommandContext& io;
    std::unique_ptr<std::istringstream> text;
    std::unique_ptr<std::ifstream> file;
    std::istream* current = nullptr;
    size_t next = 0;
    bool firstOfInput = true;
    long number = 0;
    bool failed = false;
};

// Adds the words of a user dictionary file to the engine without saving it.
// Lines: "word [tag]"; the first line of a word wins. Returns false when the
// file cannot be read or is not UTF-8.
bool LoadUserWords(const std::string& path, CommandContext& io) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        io.err << "morvexa analyze: cannot read the user dictionary " << path << "\n";
        return false;
    }
    GbkCodec codec;
    std::unordered_set<std::string> seen;
    std::string line, gbkWord;
    long number = 0, added = 0, skipped = 0;
    std::string firstProblem;
    while (std::getline(in, line)) {
        ++number;
        StripCarriageReturn(&line);
        if (number == 1) StripByteOrderMark(&line);
        std::istringstream tokens(line);
        std::string word, tag;
        if (!(tokens >> word)) continue;
        tokens >> tag;
        std::string problem;
        if (tag.size() > 7) problem = "tag longer than 7 bytes";
        else if (!codec.EncodeExact(word, &gbkWord)) problem = "word not valid UTF-8 or without a GBK code";
        if (!problem.empty()) {
            if (firstProblem.empty()) firstProblem = "line " + std::to_string(number) + ": " + problem;
            ++skipped;
            continue;
        }
        if (!seen.insert(gbkWord).second) continue;
        const std::string entry = tag.empty() ? gbkWord : gbkWord + " " + tag;
        if (MORVEXA_AddUserWord(entry.c_str()) == 1) ++added;
    }
    if (skipped > 0) {
        io.err << "morvexa analyze: warning: " << path << ": " << skipped
               << " line(s) skipped (first: " << firstProblem << ")\n";
    }
    if (added == 0) io.err << "morvexa analyze: warning: " << path << " holds no word\n";
    return true;
}

// Tag names of the fine set -> names in tag set `number`, from the model's
// map files; false when a map cannot be read or the fine names are not
// unique (the translation would be ambiguous).
bool TagTranslation(const std::string& model, int number,
                    std::unordered_map<std::string, std::string>* names) {
    CPOSmap fine, chosen;
    if (!fine.Load(TagMapFile(model, 0).c_str()) || !chosen.Load(TagMapFile(model, number).c_str())) {
        return false;
    }
    for (int code = 0; code < fine.NameCount(); ++code) {
        const char* from = fine.NameOf(static_cast<uint8_t>(code));
        const char* to = chosen.NameOf(static_cast<uint8_t>(code));
        if (!names->emplace(from, to != nullptr ? to : from).second) return false;
    }
    return true;
}

// Text format with several engines: batches of lines are split among the
// threads and written in input order.
int AnalyzeInParallel(const AnalyzeOptions& o, const std::string& model, const TraditionalFolding& folding,
                      LineReader& reader, CommandContext& io) {
    std::unordered_map<std::string, std::string> names;
    if (o.tagged && o.tagset != 0 && !TagTranslation(model, o.tagset, &names)) {
        io.err << "morvexa analyze: the model's tag names cannot be translated; use one thread\n";
        return 1;
    }
    const size_t threadCount = static_cast<size_t>(o.threads);
    std::vector<std::unique_ptr<CMORVEXA30>> engines;
    for (size_t i = 0; i < threadCount; ++i) engines.push_back(std::make_unique<CMORVEXA30>());
    const size_t kBatch = 2048 * threadCount;
    std::vector<std::string> lines, results;
    std::vector<char> replaced;
    bool warned = false;
    long batchStart = 1;
    for (;;) {
        lines.clear();
        std::string line;
        while (lines.size() < kBatch && reader.Next(&line)) lines.push_back(std::move(line));
        if (lines.empty()) break;
        results.assign(lines.size(), std::string());
        replaced.assign(lines.size(), 0);
        auto work = [&](size_t t) {
            GbkCodec codec;
            EngineLine prepared;
            std::string original;
            for (size_t i = t; i < lines.size(); i += threadCount) {
                std::string& text = lines[i];
                StripCarriageReturn(&text);
                replaced[i] = ReplaceInvalidUtf8(&text) ? 1 : 0;
                codec.EncodeLine(text, &prepared);
                if (prepared.replaced) replaced[i] = 1;
                if (prepared.gbk.empty()) continue;
                const bool folded = folding.Fold(&prepared.gbk, &original);
                const char* r = engines[t]->ParagraphProcess(prepared.gbk.c_str(), o.tagged ? 1 : 0);
                std::string gbk = r != nullptr ? r : "";
                if (folded) gbk = TraditionalFolding::Unfold(gbk, prepared.gbk, original);
                std::string out = codec.Decode(gbk);
                if (!names.empty()) out = TranslateTags(out, names);
                TrimTrailingSpaces(&out);
                results[i] = std::move(out);
            }
        };
        std::vector<std::thread> threads;
        for (size_t t = 1; t < threadCount; ++t) threads.emplace_back(work, t);
        work(0);
        for (std::thread& t : threads) t.join();
        for (size_t i = 0; i < results.size(); ++i) {
            if (replaced[i] && !warned) {
                warned = true;
                io.err << "morvexa analyze: warning: line " << batchStart + static_cast<long>(i)
                       << " has characters without a GBK code or invalid UTF-8; they are analysed"
                          " as '?' (further cases not reported)\n";
            }
            io.out << results[i] << '\n';
        }
        batchStart += static_cast<long>(lines.size());
    }
    return 0;
}

}  // namespace

int RunAnalyzeCommand(const std::vector<std::string>& args, CommandContext& context) {
    ParsedOptions parsed;
    int status = 0;
    if (!ParseCommandLine("analyze", args, kAnalyzeOptions, kAnalyzeHelp, context, &parsed, &status)) {
        return status;
    }
    AnalyzeOptions o;
    if (const std::string reason = TakeAnalyzeOptions(parsed, &o); !reason.empty()) {
        return UsageError(context, "analyze", reason);
    }
    const std::string model = FindModel(o.model, context.models);
    if (model.empty()) {
        context.err << "morvexa analyze: no model directory found; give one with --model DIR\n";
        return 1;
    }
    if (!IsModelDir(model)) {
        context.err << "morvexa analyze: " << model << " is no model directory (no Configure.xml)\n";
        return 1;
    }
    if (!GbkCodec().Ok()) {
        context.err << "morvexa analyze: the C library offers no GBK conversion\n";
        return 1;
    }
    EngineSession engine(model);
    if (!engine.Ok()) {
        context.err << "morvexa analyze: cannot load the model in " << model << "\n";
        return 1;
    }
    if (o.tagset != 0 && MORVEXA_SetPOSmap(o.tagset) != 1) {
        context.err << "morvexa analyze: the model has no tag set " << o.tagset << "\n";
        return 1;
    }
    if (!o.userDict.empty() && !LoadUserWords(o.userDict, context)) return 1;
    TraditionalFolding folding;
    if (!o.keepTraditional && !folding.Load(model)) {
        context.err << "morvexa analyze: cannot load the Traditional character table of " << model << "\n";
        return 1;
    }
    LineReader reader(o, context);
    if (o.threads > 1) {
        const int parallelStatus = AnalyzeInParallel(o, model, folding, reader, context);
        context.out.flush();
        return parallelStatus != 0 ? parallelStatus : reader.Failed() ? 1 : 0;
    }
    LineAnalyzer analyzer(o, folding, context);
    std::string line;
    while (reader.Next(&line)) analyzer.Analyze(std::move(line), reader.Number());
    context.out.flush();
    return reader.Failed() ? 1 : 0;
}

}  // namespace morvexa

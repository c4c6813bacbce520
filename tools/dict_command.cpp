// morvexa dict: build dictionary files and look into the core dictionary.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lexicon/model_contract.h"
#include "lexicon/pdat.h"
#include "lexicon/pos_map.h"
#include "lexicon/pos_table.h"
#include "lexicon/unigram.h"
#include "tools/command_line.h"
#include "tools/commands.h"
#include "tools/encoding.h"
#include "tools/model_dir.h"
#include "tools/text_util.h"

namespace morvexa {
namespace {

const char* const kDictHelp =
    "usage: morvexa dict build [--encoding utf-8|gbk] WORDLIST OUT.pdat\n"
    "       morvexa dict lookup [--model DIR] [--tagset SET] WORD...\n"
    "       morvexa dict prefixes [--model DIR] TEXT\n"
    "\n"
    "  build     builds a dictionary file from a word list (the first token of\n"
    "            each line is a word; ids follow the list, a repeated word takes\n"
    "            its later id). The list is UTF-8 (default) or GBK.\n"
    "  lookup    shows whether each WORD is in the core dictionary, with its id,\n"
    "            its unigram frequency (as stored in the model) and its tags with\n"
    "            their counts, most frequent first. Exit status 1 when a word is\n"
    "            missing.\n"
    "  prefixes  lists every core dictionary word that starts TEXT, shortest\n"
    "            first, with id and frequency.\n"
    "\n"
    "options:\n"
    "  -m, --model DIR     model directory (default: $MORVEXA_MODEL, else the\n"
    "                      installed model, else the build tree's data/)\n"
    "      --tagset SET    tag names of lookup: fine (default), first, pku, pku-first\n"
    "      --encoding ENC  encoding of the word list of build: utf-8 or gbk\n"
    "  -h, --help          show this help\n"
    "  -V, --version       show the program's version\n";

const std::vector<OptionRow> kDictOptions = {
    {"model", 'm', OptionValue::kRequired},
    {"tagset", 0, OptionValue::kRequired},
    {"encoding", 0, OptionValue::kRequired},
};

// Prefixes every dict usage error with "morvexa dict:" and points to "morvexa dict --help".
int UsageError(CommandContext& context, const std::string& reason) {
    return morvexa::UsageError(context, "dict", reason);
}

int Build(const ParsedOptions& a, CommandContext& io) {
    // operands[0] is the action itself, so three operands mean build, WORDLIST and OUT.pdat.
    if (a.operands.size() != 3) return UsageError(io, "build wants WORDLIST OUT.pdat");
    const std::string encoding = a.Get("encoding", "utf-8");
    // Accepts three spellings of UTF-8 and two of GBK; any other value is a usage error with
    // status 2.
    const bool utf8 = encoding == "utf-8" || encoding == "utf8" || encoding == "UTF-8";
    if (!utf8 && encoding != "gbk" && encoding != "GBK") {
        return UsageError(io, "unknown encoding '" + encoding + "' (use utf-8 or gbk)");
    }
    const std::string& listPath = a.operands[1];
    const std::string& outPath = a.operands[2];
    std::ifstream in(listPath, std::ios::binary);
    if (!in) {
        io.err << "morvexa dict: cannot read " << listPath << "\n";
        return 1;
    }
    GbkCodec codec;
    std::vector<std::string> words;
    std::string line, gbk;
    long number = 0, skipped = 0, firstSkipped = 0;
    while (std::getline(in, line)) {
        ++number;
        // The file is read in binary mode, so a trailing carriage return from CRLF lines is
        // removed here.
        StripCarriageReturn(&line);
        // A byte order mark is stripped only from the first line, and only in UTF-8 mode.
        if (utf8 && number == 1) StripByteOrderMark(&line);
        std::istringstream tokens(line);
        std::string word;
        // Only the first whitespace-separated token counts. Blank lines are skipped without
        // counting as skipped words.
        if (!(tokens >> word)) continue;
        // UTF-8 words must convert to GBK exactly; a word that fails is counted and the first such
        // line is remembered. GBK words are stored as they are.
        if (utf8 && !codec.EncodeExact(word, &gbk)) {
            if (skipped++ == 0) firstSkipped = number;
            continue;
        }
        words.push_back(utf8 ? gbk : word);
    }
    if (skipped > 0) {
        io.err << "morvexa dict: warning: " << skipped
               << " word(s) not valid UTF-8 or without a GBK code skipped (first on line "
               << firstSkipped << ")" << (utf8 ? "; is the list GBK? try --encoding gbk" : "") << "\n";
    }
    auto dict = std::make_unique<CPDAT>();
    const int32_t count = dict->BuildFromWords(words, nullptr);
    // A count of 0 means the builder made no id, so no file is written.
    if (count == 0) {
        io.err << "morvexa dict: " << listPath << " holds no word\n";
        return 1;
    }
    if (!dict->Save(outPath.c_str())) {
        io.err << "morvexa dict: cannot write " << outPath << "\n";
        return 1;
    }
    // Sorting and deduplicating after saving only counts distinct words. For "x", "y", "x" that is
    // 2, and the ids note is added when the builder's count differs.
    std::sort(words.begin(), words.end());
    const size_t distinct = static_cast<size_t>(std::unique(words.begin(), words.end()) - words.begin());
    io.out << distinct << " words";
    if (static_cast<size_t>(count) != distinct) io.out << " (" << count << " ids: a repeated word takes its later id)";
    io.out << " written to " << outPath << "\n";
    return 0;
}

// The stores of a model that lookup and prefixes read: the core dictionary,
// its unigram frequencies and tags, and the names of one tag set.
struct CoreDictionary {
    // Each store is allocated up front so that Load can fill it.
    std::unique_ptr<CPDAT> words = std::make_unique<CPDAT>();
    std::unique_ptr<CUnigram> unigram = std::make_unique<CUnigram>();
    std::unique_ptr<CPOS> tags = std::make_unique<CPOS>();
    std::unique_ptr<CPOSmap> tagNames = std::make_unique<CPOSmap>();

    // Loads the stores of `model`; false with the failing file in *failed.
    bool Load(const std::string& model, int tagset, std::string* failed) {
        // paths[i] and loaded[i] match, so the first failing store in this order is reported.
        const std::string paths[] = {ModelFile(model, model_file::kCoreDict),
                                     ModelFile(model, model_file::kUnigram),
                                     ModelFile(model, model_file::kCoreTags), TagMapFile(model, tagset)};
        // A braced list is evaluated left to right, so all four loads run before any result is
        // checked.
        const bool loaded[] = {words->Load(paths[0].c_str()), unigram->Load(paths[1].c_str()),
                               tags->Load(paths[2].c_str()), tagNames->Load(paths[3].c_str())};
        for (size_t i = 0; i < 4; ++i) {
            if (!loaded[i]) {
                *failed = paths[i];
                return false;
            }
        }
        return true;
    }
};

// "tag count, tag count" of a word in the chosen tag set; "-" without tags.
std::string TagList(const CoreDictionary& dict, int32_t id) {
    int32_t count = 0;
    const TagEntry* tags = dict.tags->Tags(id, &count);
    std::string out;
    for (int32_t i = 0; i < count; ++i) {
        const char* name = dict.tagNames->NameOf(tags[i].tag);
        if (!out.empty()) out += ", ";
        // A tag missing from the chosen tag set shows as "#" and its number.
        out += name != nullptr ? name : "#" + std::to_string(tags[i].tag);
        out += " " + std::to_string(tags[i].frequency);
    }
    return out.empty() ? "-" : out;
}

int Lookup(const ParsedOptions& a, const CoreDictionary& dict, CommandContext& io) {
    GbkCodec codec;
    int status = 0;
    std::string gbk;
    io.out << "word\tid\tfrequency\ttags\n";
    for (size_t i = 1; i < a.operands.size(); ++i) {
        const std::string& word = a.operands[i];
        // A word with no exact GBK form is reported as missing without a lookup.
        const int32_t id = codec.EncodeExact(word, &gbk) ? dict.words->Lookup(gbk.c_str()) : -1;
        if (id < 0) {
            io.out << word << "\t-\t-\tnot in the dictionary\n";
            // A missing word sets exit status 1, but the remaining words are still looked up.
            status = 1;
            continue;
        }
        io.out << word << '\t' << id << '\t' << dict.unigram->Frequency(id) << '\t' << TagList(dict, id)
               << '\n';
    }
    return status;
}

int Prefixes(const ParsedOptions& a, const CoreDictionary& dict, CommandContext& io) {
    GbkCodec codec;
    EngineLine prepared;
    // The copy has invalid UTF-8 replaced, and the printed prefixes are cut from this same text.
    std::string text = a.operands[1];
    ReplaceInvalidUtf8(&text);
    codec.EncodeLine(text, &prepared);
    // AllPrefixes gets empty buffers with capacity 0; the arrays it leaves are freed with delete[]
    // below.
    int32_t capacity = 0;
    int32_t* ids = nullptr;
    int32_t* lengths = nullptr;
    uint32_t count = 0;
    dict.words->AllPrefixes(prepared.gbk.c_str(), ids, lengths, capacity, count, 0);
    io.out << "word\tid\tfrequency\n";
    for (uint32_t i = 0; i < count; ++i) {
        // lengths are in GBK bytes. utf8Byte maps them to UTF-8 bytes, so two GBK characters of 4
        // bytes that take 3 bytes each in UTF-8 print as the first 6 bytes.
        const size_t end = static_cast<size_t>(lengths[i]);
        // A length past the encoded text would index beyond utf8Byte, so it is skipped.
        if (end > prepared.gbk.size()) continue;
        io.out << text.substr(0, prepared.utf8Byte[end]) << '\t' << ids[i] << '\t'
               << dict.unigram->Frequency(ids[i]) << '\n';
    }
    delete[] ids;
    delete[] lengths;
    return 0;
}

}  // namespace

int RunDictCommand(const std::vector<std::string>& args, CommandContext& context) {
    ParsedOptions a;
    int status = 0;
    if (!ParseCommandLine("dict", args, kDictOptions, kDictHelp, context, &a, &status)) return status;
    // Every usage check comes before the model search, so bad arguments give status 2 without
    // touching any model file.
    if (a.operands.empty()) return UsageError(context, "missing action: build, lookup or prefixes");
    const std::string& action = a.operands[0];
    if (action == "build") {
        // build reads no model, so the options of lookup are refused rather than ignored.
        if (a.Has("model") || a.Has("tagset")) return UsageError(context, "build takes no --model or --tagset");
        return Build(a, context);
    }
    if (action != "lookup" && action != "prefixes") {
        return UsageError(context, "unknown action '" + action + "' (use build, lookup or prefixes)");
    }
    if (a.Has("encoding")) return UsageError(context, "--encoding belongs to build");
    if (a.operands.size() < 2) {
        return UsageError(context, action + " wants " + (action == "lookup" ? "WORD..." : "TEXT"));
    }
    // tagset stays 0 unless --tagset names a known set.
    int tagset = 0;
    if (a.Has("tagset") && !ParseTagSet(a.Get("tagset"), &tagset)) {
        return UsageError(context, "unknown tag set '" + a.Get("tagset") + "'");
    }
    if (action == "prefixes" && a.operands.size() != 2) return UsageError(context, "prefixes wants one TEXT");
    // An explicit --model is passed first; otherwise the lookup order in context.models decides,
    // and an empty result means nothing was found.
    const std::string model = FindModel(a.Get("model"), context.models);
    if (!IsModelDir(model)) {
        context.err << "morvexa dict: "
                    << (model.empty() ? std::string("no model directory found") : model + " is no model directory")
                    << "; give one with --model DIR\n";
        return 1;
    }
    CoreDictionary dict;
    std::string failed;
    if (!dict.Load(model, tagset, &failed)) {
        context.err << "morvexa dict: cannot load " << failed << "\n";
        return 1;
    }
    // Only lookup can return 1 here; prefixes always returns 0 once the model has loaded.
    return action == "lookup" ? Lookup(a, dict, context) : Prefixes(a, dict, context);
}

}  // namespace morvexa

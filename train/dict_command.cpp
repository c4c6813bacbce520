// morvexa dict: build dictionary files and look into the core dictionary.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "api/model_stores.h"
#include "api/state.h"
#include "lexicon/pdat.h"
#include "lexicon/pos_map.h"
#include "lexicon/pos_table.h"
#include "lexicon/unigram.h"
#include "train/cli_args.h"
#include "train/cli_engine.h"
#include "train/cli_text.h"
#include "train/commands.h"

namespace morvexa {
namespace {

// The help text also documents the exit status that Lookup returns when a word is missing.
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
    "  -m, --model DIR     model directory (default: the shipped model)\n"
    "      --tagset SET    tag names of lookup: fine (default), first, pku, pku-first\n"
    "      --encoding ENC  encoding of the word list of build: utf-8 or gbk\n";

// Exit status 2 marks a usage error, as distinct from status 1 for failures.
int UsageError(CommandIo io, const std::string& message) {
    io.err << "morvexa dict: " << message << "\n"
           << "Try 'morvexa dict --help'.\n";
    return 2;
}

// positional[0] is the action word itself, so build needs exactly three positionals.
int Build(const ParsedArgs& a, CommandIo io) {
    if (a.positional.size() != 3) return UsageError(io, "build wants WORDLIST OUT.pdat");
    const std::string encoding = a.Get("encoding", "utf-8");
    const bool utf8 = encoding == "utf-8" || encoding == "utf8" || encoding == "UTF-8";
    if (!utf8 && encoding != "gbk" && encoding != "GBK") {
        return UsageError(io, "unknown encoding '" + encoding + "' (use utf-8 or gbk)");
    }
    const std::string& listPath = a.positional[1];
    const std::string& outPath = a.positional[2];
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
        StripCarriageReturn(&line);
        // A UTF-8 byte-order mark is removed only from the first line and only in UTF-8 mode.
        if (utf8 && number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        std::istringstream tokens(line);
        std::string word;
        // Lines with no token are skipped. Only the first whitespace-separated token counts, so
        // the rest of the line is ignored.
        if (!(tokens >> word)) continue;
        // In GBK mode the token is stored as read, with no check. Only UTF-8 input can be skipped.
        if (utf8 && !codec.EncodeExact(word, &gbk)) {
            // The post-increment records the line number of the first skipped word only.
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
    if (count == 0) {
        io.err << "morvexa dict: " << listPath << " holds no word\n";
        return 1;
    }
    if (!dict->Save(outPath.c_str())) {
        io.err << "morvexa dict: cannot write " << outPath << "\n";
        return 1;
    }
    // Sorting and deduplicating counts distinct words for the report. For example, a list A, B, A
    // gives 2, and when the id count returned by BuildFromWords differs, the message says so.
    std::sort(words.begin(), words.end());
    const size_t distinct = static_cast<size_t>(std::unique(words.begin(), words.end()) - words.begin());
    io.out << distinct << " words";
    if (static_cast<size_t>(count) != distinct) io.out << " (" << count << " ids: a repeated word takes its later id)";
    io.out << " written to " << outPath << "\n";
    return 0;
}

// "tag count, tag count" of a word in the chosen tag set; "-" without tags.
std::string TagList(int32_t id, const CPOSmap* names) {
    int32_t count = 0;
    const TagEntry* tags = State().model->coreTags->Tags(id, &count);
    std::string out;
    for (int32_t i = 0; i < count; ++i) {
        const char* name = names != nullptr ? names->NameOf(tags[i].tag) : nullptr;
        if (!out.empty()) out += ", ";
        out += name != nullptr ? name : "#" + std::to_string(tags[i].tag);
        out += " " + std::to_string(tags[i].frequency);
    }
    return out.empty() ? "-" : out;
}

// number is the index into kTagsets chosen in RunDictCommand (0 to 3). Returns null when no model
// is loaded.
const CPOSmap* TagMap(int number) {
    const ModelStores* m = State().model.get();
    return m != nullptr ? m->tagMaps[number].get() : nullptr;
}

// Every word is reported even after a miss, and the status stays 1 once any word is missing. A
// word with no GBK code is reported as missing without consulting the dictionary.
int Lookup(const ParsedArgs& a, int tagset, CommandIo io) {
    GbkCodec codec;
    const ModelStores& s = *State().model;
    int status = 0;
    std::string gbk;
    io.out << "word\tid\tfrequency\ttags\n";
    for (size_t i = 1; i < a.positional.size(); ++i) {
        const std::string& word = a.positional[i];
        // The dictionary is keyed by GBK, so the UTF-8 argument must be encoded exactly first.
        const int32_t id = codec.EncodeExact(word, &gbk) ? s.coreDict->Lookup(gbk.c_str()) : -1;
        if (id < 0) {
            io.out << word << "\t-\t-\tnot in the dictionary\n";
            status = 1;
            continue;
        }
        io.out << word << '\t' << id << '\t' << s.unigram->Frequency(id) << '\t'
               << TagList(id, TagMap(tagset)) << '\n';
    }
    return status;
}

int Prefixes(const ParsedArgs& a, CommandIo io) {
    if (a.positional.size() != 2) return UsageError(io, "prefixes wants one TEXT");
    GbkCodec codec;
    EngineLine prepared;
    std::string text = a.positional[1];
    // Invalid bytes are replaced one for one before encoding, so Encode's offset table lines up
    // with the printed text byte for byte.
    ReplaceInvalidUtf8(&text);
    codec.Encode(text, &prepared);
    const ModelStores& s = *State().model;
    int32_t capacity = 0;
    int32_t* ids = nullptr;
    int32_t* lengths = nullptr;
    uint32_t count = 0;
    // The id and length arrays start out null with capacity 0, are filled by the call, and are
    // released with delete[] after the loop.
    s.coreDict->AllPrefixes(prepared.gbk.c_str(), ids, lengths, capacity, count, 0);
    io.out << "word\tid\tfrequency\n";
    for (uint32_t i = 0; i < count; ++i) {
        // lengths[i] is a GBK byte length. utf8Byte maps it to the UTF-8 cut point, so for "a中b" a
        // length of 3 prints "a中".
        const size_t end = static_cast<size_t>(lengths[i]);
        if (end > prepared.gbk.size()) continue;
        io.out << text.substr(0, prepared.utf8Byte[end]) << '\t' << ids[i] << '\t'
               << s.unigram->Frequency(ids[i]) << '\n';
    }
    delete[] ids;
    delete[] lengths;
    return 0;
}

}  // namespace

// Checks run in order: parse, help, action, then per-action options. Build returns before any
// model is searched for, so it works without one. The EngineSession lives until this function
// returns, which keeps State().model loaded while Lookup or Prefixes read it.
int RunDictCommand(const std::vector<std::string>& args, const std::string& defaultModel,
                   CommandIo io) {
    static const std::vector<OptionDef> kOptions = {
        {"model", 'm', true}, {"tagset", 0, true}, {"encoding", 0, true}};
    ParsedArgs a;
    std::string error;
    if (!ParseArgs(args, kOptions, &a, &error)) return UsageError(io, error);
    if (a.Has("help")) {
        io.out << kDictHelp;
        return 0;
    }
    if (a.positional.empty()) return UsageError(io, "missing action: build, lookup or prefixes");
    const std::string& action = a.positional[0];
    if (action == "build") {
        if (a.Has("model") || a.Has("tagset")) return UsageError(io, "build takes no --model or --tagset");
        return Build(a, io);
    }
    if (action != "lookup" && action != "prefixes") {
        return UsageError(io, "unknown action '" + action + "' (use build, lookup or prefixes)");
    }
    if (a.Has("encoding")) return UsageError(io, "--encoding belongs to build");
    if (a.positional.size() < 2) return UsageError(io, action + " wants " + (action == "lookup" ? "WORD..." : "TEXT"));
    int tagset = 0;
    // The order of these names fixes the tag-map index passed to TagMap.
    static const char* const kTagsets[] = {"fine", "first", "pku", "pku-first"};
    if (a.Has("tagset")) {
        tagset = -1;
        for (int i = 0; i < 4; ++i) {
            if (a.Get("tagset") == kTagsets[i]) tagset = i;
        }
        if (tagset < 0) return UsageError(io, "unknown tag set '" + a.Get("tagset") + "'");
    }
    if (action == "prefixes" && a.positional.size() != 2) return UsageError(io, "prefixes wants one TEXT");
    const std::string model = FindModel(a.Get("model"), defaultModel);
    // An empty result from FindModel and a directory without Configure.xml get different messages,
    // but both return 1.
    if (!IsModelDir(model)) {
        io.err << "morvexa dict: " << (model.empty() ? std::string("no model directory found") : model + " is no model directory")
               << "; give one with --model DIR\n";
        return 1;
    }
    EngineSession engine(model);
    if (!engine.Ok()) {
        io.err << "morvexa dict: cannot load the model in " << model << "\n";
        return 1;
    }
    return action == "lookup" ? Lookup(a, tagset, io) : Prefixes(a, io);
}

}  // namespace morvexa

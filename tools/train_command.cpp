// morvexa train: builds a model directory from a tagged corpus.
#include <chrono>
#include <iomanip>
#include <ostream>
#include <set>
#include <sstream>

#include "tools/command_line.h"
#include "tools/commands.h"
#include "tools/encoding.h"
#include "train/corpus_reader.h"
#include "train/trainer.h"

namespace morvexa {
namespace {

// The usage text handed to ParseCommandLine with kTrainOptions. The ranges it names (days 1-31,
// lengths of 2 to 16 characters) are the ones the parsing below enforces.
const char* const kTrainHelp =
    "usage: morvexa train CORPUS OUTDIR [--days FIRST-LAST] [--words LIST [--words-count N]]\n"
    "                     [--supplement LIST [--supplement-min-frequency N] [--supplement-max-length N]\n"
    "                      [--supplement-max-split N] [--supplement-percent P]\n"
    "                      [--supplement-min-long-frequency N] [--supplement-keep-function-edges]\n"
    "                      [--supplement-skip-given-names] [--supplement-min-association A]\n"
    "                      [--supplement-min-long-association A]\n"
    "                      [--supplement-skip-character-before-word] [--supplement-skip-full-names]\n"
    "                      [--supplement-split-compound-frequency N] [--supplement-tags-from-both-ends]\n"
    "                      [--supplement-tags-by-word-types] [--supplement-tags-by-length]\n"
    "                      [--supplement-tags-from-prefix-alone] [--supplement-titled-surnames]\n"
    "                      [--supplement-count-only-compound-splits]\n"
    "                      [--supplement-second LIST2 [--supplement-second-frequency N]\n"
    "                       [--supplement-second-keeps-character-before-word]\n"
    "                       [--supplement-max-confirmed-length N]\n"
    "                       [--supplement-skip-unconfirmed]]\n"
    "                      [--supplement-classes DICT [--supplement-classes-weighted]\n"
    "                       [--supplement-classes-abbreviations]\n"
    "                       [--supplement-classes-by-word-types]]]\n"
    "                     [--traditional TABLE] [--tag-unseen-characters]\n"
    "\n"
    "Builds a complete model directory (Configure.xml and Data/) in OUTDIR from\n"
    "a PKU-tagged corpus, using the paragraphs of the days (default 1-31).\n"
    "--words adds the words of LIST (two or more characters, GBK or UTF-8) that\n"
    "the corpus does not make words, with frequency N (default 1).\n"
    "--supplement adds words of LIST ('word frequency' lines, e.g. a converted\n"
    "rime-essay essay.txt) of 2 to N characters (default 4) and list frequency\n"
    "N or more (default 1) that the corpus does not split N times or more\n"
    "(default 1), with counts brought to the corpus's scale times P per cent\n"
    "(default 100) and tags guessed from the corpus words with the same last\n"
    "character. Words of more than three characters need a list frequency of\n"
    "--supplement-min-long-frequency (default 1); words that begin or end with a\n"
    "function character (了, 的, 三) are left out unless\n"
    "--supplement-keep-function-edges is given. --supplement-skip-given-names\n"
    "leaves out two-character words of two given-name characters (晓峰).\n"
    "--supplement-min-association A leaves out words of two corpus words A+B\n"
    "with ln(f(AB) N / (f(A) f(B))) below A over the list's frequencies (最年轻),\n"
    "--supplement-min-long-association A such words of four or more characters;\n"
    "--supplement-skip-character-before-word three-character words of a\n"
    "one-character and a two-character corpus word (看清楚);\n"
    "--supplement-skip-full-names surname + given-name words (李洪志).\n"
    "--supplement-split-compound-frequency N admits words that the corpus writes\n"
    "only as two corpus words (基础/n 设施/n) from list frequency N.\n"
    "--supplement-tags-from-both-ends weighs the suffix's tags by the prefix's;\n"
    "--supplement-tags-by-word-types counts each corpus word once for them;\n"
    "--supplement-tags-by-length takes them from corpus words of the list word's\n"
    "length where there are any; --supplement-tags-from-prefix-alone gives a word\n"
    "whose last character ends no corpus word the prefix's tags instead of n;\n"
    "--supplement-titled-surnames tags title + surname words (老赵) nr.\n"
    "--supplement-count-only-compound-splits counts only the corpus's splits into\n"
    "exactly two words (人/气, not 工人/气愤) against --supplement-max-split.\n"
    "--supplement-second adds the words of LIST2 (one word a line, no frequencies)\n"
    "that LIST lacks with list frequency N (default 1) to the candidates;\n"
    "--supplement-second-keeps-character-before-word exempts them from\n"
    "--supplement-skip-character-before-word; words both lists have may have up\n"
    "to --supplement-max-confirmed-length characters; --supplement-skip-unconfirmed\n"
    "leaves out the words of LIST that LIST2 lacks.\n"
    "--supplement-classes sorts the list words that DICT knows ('word<TAB>pinyin\n"
    "<TAB>gloss/gloss' lines, e.g. converted CC-CEDICT) into groups by their\n"
    "entries (a person, place, organisation or other proper name by its glosses;\n"
    "a verb, 'to ...') and gives each the tag the corpus words of its group carry\n"
    "most often instead of the tags of its ends; --supplement-classes-weighted\n"
    "keeps those tags beside it, the group's tag weighted by its share of the\n"
    "group's corpus occurrences (or, with --supplement-classes-by-word-types, of\n"
    "its corpus words); --supplement-classes-abbreviations also gives\n"
    "'abbr. for ...' words their group's tag.\n"
    "--supplement-classes-words N adds DICT's words that no list has, with list\n"
    "frequency N, as second-list words; --supplement-classes-confirm counts the\n"
    "words of LIST that DICT has as confirmed; --supplement-classes-word-groups\n"
    "takes for both only the words of the groups G (none: a common word; person,\n"
    "place, organisation, other-name, verb, abbreviation).\n"
    "--traditional writes the Traditional -> Simplified folding table (t2s.fold)\n"
    "from TABLE (OpenCC's TSCharacters.txt): one-to-one character mappings whose\n"
    "Traditional character the corpus never writes.\n"
    "--tag-unseen-characters gives the characters the corpus never writes alone\n"
    "the tags of its rare single-character words (otherwise they have none).\n"
    "-v, --verbose prints one line per training stage on standard error.\n";

// Each row gives a long name, a short letter (0 for none; only verbose has 'v') and whether a
// value follows. Options of kind kNone are read only with parsed.Has. The code below treats an
// empty parsed.Get result as an option that was not given.
const std::vector<OptionRow> kTrainOptions = {
    {"days", 0, OptionValue::kRequired},
    {"words", 0, OptionValue::kRequired},
    {"words-count", 0, OptionValue::kRequired},
    {"supplement", 0, OptionValue::kRequired},
    {"supplement-min-frequency", 0, OptionValue::kRequired},
    {"supplement-max-length", 0, OptionValue::kRequired},
    {"supplement-max-split", 0, OptionValue::kRequired},
    {"supplement-percent", 0, OptionValue::kRequired},
    {"supplement-min-long-frequency", 0, OptionValue::kRequired},
    {"supplement-keep-function-edges", 0, OptionValue::kNone},
    {"supplement-skip-given-names", 0, OptionValue::kNone},
    {"supplement-min-association", 0, OptionValue::kRequired},
    {"supplement-min-long-association", 0, OptionValue::kRequired},
    {"supplement-skip-character-before-word", 0, OptionValue::kNone},
    {"supplement-skip-full-names", 0, OptionValue::kNone},
    {"supplement-split-compound-frequency", 0, OptionValue::kRequired},
    {"supplement-tags-from-both-ends", 0, OptionValue::kNone},
    {"supplement-tags-by-word-types", 0, OptionValue::kNone},
    {"supplement-tags-by-length", 0, OptionValue::kNone},
    {"supplement-tags-from-prefix-alone", 0, OptionValue::kNone},
    {"supplement-titled-surnames", 0, OptionValue::kNone},
    {"supplement-count-only-compound-splits", 0, OptionValue::kNone},
    {"supplement-second", 0, OptionValue::kRequired},
    {"supplement-second-frequency", 0, OptionValue::kRequired},
    {"supplement-second-keeps-character-before-word", 0, OptionValue::kNone},
    {"supplement-max-confirmed-length", 0, OptionValue::kRequired},
    {"supplement-skip-unconfirmed", 0, OptionValue::kNone},
    {"supplement-classes", 0, OptionValue::kRequired},
    {"supplement-classes-weighted", 0, OptionValue::kNone},
    {"supplement-classes-abbreviations", 0, OptionValue::kNone},
    {"supplement-classes-by-word-types", 0, OptionValue::kNone},
    {"supplement-classes-words", 0, OptionValue::kRequired},
    {"supplement-classes-confirm", 0, OptionValue::kNone},
    {"supplement-classes-word-groups", 0, OptionValue::kRequired},
    {"traditional", 0, OptionValue::kRequired},
    {"tag-unseen-characters", 0, OptionValue::kNone},
    {"verbose", 'v', OptionValue::kNone},
};

// Reads the --supplement-* limits into `rules`; false after a usage error.
bool ParseSupplementRules(const ParsedOptions& parsed, SupplementRules* rules, std::string* message) {
    // One scratch value serves every ParseInt call. It is copied into rules only after a
    // successful parse, so a rule whose option is absent keeps its SupplementRules default.
    long value = 0;
    if (parsed.Has("supplement-min-frequency")) {
        // On a failed parse the message is returned and nothing else is read; RunTrainCommand
        // reports that message as a usage error.
        if (!ParseInt(parsed.Get("supplement-min-frequency"), 0, 1000000000, &value)) {
            *message = "--supplement-min-frequency wants a count of at least 0";
            return false;
        }
        rules->minListFrequency = value;
    }
    if (parsed.Has("supplement-min-long-frequency")) {
        if (!ParseInt(parsed.Get("supplement-min-long-frequency"), 0, 1000000000, &value)) {
            *message = "--supplement-min-long-frequency wants a count of at least 0";
            return false;
        }
        rules->minLongFrequency = value;
    }
    // This flag works the other way round from the rest: function-edge skipping is on unless
    // --supplement-keep-function-edges is given.
    rules->skipFunctionEdges = !parsed.Has("supplement-keep-function-edges");
    // Each of the following flags sets its rule to true when present and false when absent,
    // overwriting any default SupplementRules holds.
    rules->skipGivenNames = parsed.Has("supplement-skip-given-names");
    rules->skipCharacterBeforeWord = parsed.Has("supplement-skip-character-before-word");
    rules->skipFullNames = parsed.Has("supplement-skip-full-names");
    rules->tagsFromBothEnds = parsed.Has("supplement-tags-from-both-ends");
    rules->tagsByWordTypes = parsed.Has("supplement-tags-by-word-types");
    rules->tagsBySameLength = parsed.Has("supplement-tags-by-length");
    rules->tagsFromPrefixAlone = parsed.Has("supplement-tags-from-prefix-alone");
    rules->titledSurnamesArePersons = parsed.Has("supplement-titled-surnames");
    rules->countOnlyCompoundSplits = parsed.Has("supplement-count-only-compound-splits");
    rules->secondListKeepsCharacterBeforeWord = parsed.Has("supplement-second-keeps-character-before-word");
    if (parsed.Has("supplement-max-confirmed-length")) {
        // The limit is a count of characters and uses the same 2 to 16 range as
        // --supplement-max-length.
        if (!ParseInt(parsed.Get("supplement-max-confirmed-length"), 2, 16, &value)) {
            *message = "--supplement-max-confirmed-length wants 2 to 16 characters";
            return false;
        }
        rules->maxConfirmedCharacters = static_cast<size_t>(value);
    }
    rules->skipUnconfirmed = parsed.Has("supplement-skip-unconfirmed");
    // The threshold is parsed as a whole number from -100 to 100 and stored as a double, so "3"
    // becomes 3.0.
    if (parsed.Has("supplement-min-association")) {
        if (!ParseInt(parsed.Get("supplement-min-association"), -100, 100, &value)) {
            *message = "--supplement-min-association wants a whole number from -100 to 100";
            return false;
        }
        rules->minAssociation = static_cast<double>(value);
    }
    if (parsed.Has("supplement-min-long-association")) {
        if (!ParseInt(parsed.Get("supplement-min-long-association"), -100, 100, &value)) {
            *message = "--supplement-min-long-association wants a whole number from -100 to 100";
            return false;
        }
        rules->minLongAssociation = static_cast<double>(value);
    }
    if (parsed.Has("supplement-split-compound-frequency")) {
        // The minimum is 1, so this rule can never be set to 0.
        if (!ParseInt(parsed.Get("supplement-split-compound-frequency"), 1, 1000000000, &value)) {
            *message = "--supplement-split-compound-frequency wants a count of at least 1";
            return false;
        }
        rules->minSplitCompoundFrequency = value;
    }
    if (parsed.Has("supplement-max-length")) {
        if (!ParseInt(parsed.Get("supplement-max-length"), 2, 16, &value)) {
            *message = "--supplement-max-length wants 2 to 16 characters";
            return false;
        }
        rules->maxCharacters = static_cast<size_t>(value);
    }
    if (parsed.Has("supplement-max-split")) {
        if (!ParseInt(parsed.Get("supplement-max-split"), 1, 1000000000, &value)) {
            *message = "--supplement-max-split wants a count of at least 1";
            return false;
        }
        rules->maxSplitOccurrences = value;
    }
    if (parsed.Has("supplement-percent")) {
        // The percentage becomes a factor: 150 gives 1.5, 100 gives 1.0, and the smallest allowed
        // value, 1, gives 0.01.
        if (!ParseInt(parsed.Get("supplement-percent"), 1, 1000000, &value)) {
            *message = "--supplement-percent wants a percentage of at least 1";
            return false;
        }
        rules->frequencyFactor = static_cast<double>(value) / 100.0;
    }
    // Rules whose options were absent keep the values they had on entry.
    return true;
}

// The words of a word list, whitespace-separated, in GBK (a UTF-8 file is
// converted). False when the file cannot be read or converted.
bool ReadWordList(const std::string& path, std::vector<std::string>* words) {
    // The file is read whole before any conversion happens.
    std::string text;
    if (!ReadFileText(path, &text)) return false;
    // A file of ASCII bytes only is kept as read. Non-ASCII text that is valid UTF-8 is converted
    // to GBK; any other non-ASCII text is kept as read.
    bool ascii = true;
    for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (!ascii && IsValidUtf8(text)) {
        std::string gbk;
        // A failed conversion fails the whole list, with no partial result.
        if (!Utf8ToGbk(text, &gbk)) return false;
        text.swap(gbk);
    }
    std::istringstream stream(text);
    std::string word;
    while (stream >> word) words->push_back(word);
    return true;
}

}  // namespace

// Every option and operand is checked before any file is read, so a bad command line returns early
// without touching the corpus. Next, each input file is read, and each read failure prints a
// message and returns 1. Finally TrainModel runs, and on success the summary is printed and 0
// returned.
int RunTrainCommand(const std::vector<std::string>& args, CommandContext& context) {
    ParsedOptions parsed;
    int status = 0;
    // When ParseCommandLine returns false, the status it set (after --help or a parse error) is
    // returned unchanged.
    if (!ParseCommandLine("train", args, kTrainOptions, kTrainHelp, context, &parsed, &status)) return status;
    // Without --days, training uses days 1 to 31.
    int firstDay = 1, lastDay = 31;
    // ParseDayRange fills both bounds from a "FIRST-LAST" value, such as "1-25".
    if (parsed.Has("days") && !ParseDayRange(parsed.Get("days"), &firstDay, &lastDay)) {
        return UsageError(context, "train", "--days wants FIRST-LAST within 1-31, e.g. 1-25");
    }
    TrainOptions options;
    // The progress stream is set only with -v or --verbose; otherwise it keeps its TrainOptions
    // default.
    if (parsed.Has("verbose")) options.progress = &context.err;
    // The count defaults to 1. Its upper bound of 1000000000 fits in int32_t, so the cast below
    // keeps the value.
    long count = 1;
    if (parsed.Has("words-count") && !ParseInt(parsed.Get("words-count"), 1, 1000000000, &count)) {
        return UsageError(context, "train", "--words-count wants a count of at least 1");
    }
    options.supplementaryCount = static_cast<int32_t>(count);
    // Absent options yield empty strings here, and the code below tests those strings for
    // emptiness to mean "not given".
    const std::string wordList = parsed.Get("words");
    const std::string supplementList = parsed.Get("supplement");
    const std::string secondList = parsed.Get("supplement-second");
    long secondFrequency = 1;
    if (parsed.Has("supplement-second-frequency") &&
        !ParseInt(parsed.Get("supplement-second-frequency"), 1, 1000000000, &secondFrequency)) {
        return UsageError(context, "train", "--supplement-second-frequency wants a count of at least 1");
    }
    // Options that depend on other options are checked here, before any file is read.
    if (parsed.Has("supplement-classes") && supplementList.empty()) {
        return UsageError(context, "train", "--supplement-classes needs --supplement");
    }
    // Zero means the option was not given, because any given value must be at least 1; later code
    // therefore tests dictionaryWordFrequency > 0 to see whether it was given.
    long dictionaryWordFrequency = 0;  // DICT's words join the lists from 1 up
    if (parsed.Has("supplement-classes-words") &&
        !ParseInt(parsed.Get("supplement-classes-words"), 1, 1000000000, &dictionaryWordFrequency)) {
        return UsageError(context, "train", "--supplement-classes-words wants a count of at least 1");
    }
    const bool dictionaryConfirms = parsed.Has("supplement-classes-confirm");
    // Both --supplement-classes-words and --supplement-classes-confirm draw on the dictionary
    // entries, so they need --supplement-classes.
    if ((dictionaryWordFrequency > 0 || dictionaryConfirms) && !parsed.Has("supplement-classes")) {
        return UsageError(context, "train", "--supplement-classes-words and -confirm need --supplement-classes");
    }
    std::set<DictionaryGroup> dictionaryWordGroups;
    if (parsed.Has("supplement-classes-word-groups")) {
        // The groups limit which dictionary words are taken, so they need one of the two options
        // that take those words.
        if (dictionaryWordFrequency == 0 && !dictionaryConfirms) {
            return UsageError(context, "train",
                              "--supplement-classes-word-groups needs --supplement-classes-words or -confirm");
        }
        // ParseGroupNames fills dictionaryWordGroups. Without this option the set stays empty when
        // it is passed to DictionaryWords.
        if (!ParseGroupNames(parsed.Get("supplement-classes-word-groups"), &dictionaryWordGroups)) {
            return UsageError(context, "train",
                              "--supplement-classes-word-groups wants names of groups such as person,place");
        }
    }
    if (!secondList.empty() && supplementList.empty()) {
        return UsageError(context, "train", "--supplement-second needs --supplement");
    }
    std::string ruleError;
    // The supplement rules are read whether or not --supplement is given.
    if (!ParseSupplementRules(parsed, &options.supplementRules, &ruleError)) {
        return UsageError(context, "train", ruleError);
    }
    // Exactly two operands are required. A third operand is named in the error, as in "unexpected
    // argument x".
    if (parsed.operands.size() != 2) {
        return UsageError(context, "train", parsed.operands.size() < 2 ? "missing CORPUS or OUTDIR"
                                                                       : "unexpected argument " + parsed.operands[2]);
    }
    const std::string& corpus = parsed.operands[0];
    const std::string& out = parsed.operands[1];
    // Timing starts after argument checking, so the reported seconds cover the file reads and
    // TrainModel but not the parsing.
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<CorpusParagraph> paragraphs;
    // The corpus is read first; the word lists and tables follow.
    if (!ReadCorpus(corpus, &paragraphs)) {
        context.err << "morvexa train: cannot read " << corpus << "\n";
        return 1;
    }
    // The --words list is read through ReadWordList, which converts a UTF-8 file to GBK. The other
    // lists are read with ReadListWords.
    if (!wordList.empty() && !ReadWordList(wordList, &options.supplementaryWords)) {
        context.err << "morvexa train: cannot read the word list " << wordList << "\n";
        return 1;
    }
    if (!supplementList.empty() && !ReadListWords(supplementList, &options.supplementList)) {
        context.err << "morvexa train: cannot read the word list " << supplementList << "\n";
        return 1;
    }
    if (!secondList.empty()) {
        std::vector<ListWord> second;
        if (!ReadListWords(secondList, &second)) {
            context.err << "morvexa train: cannot read the word list " << secondList << "\n";
            return 1;
        }
        // The second list is merged into the supplement list already read, each of its words at
        // secondFrequency, so this must come after that read.
        MergeSecondList(second, secondFrequency, &options.supplementList);
    }
    const std::string classes = parsed.Get("supplement-classes");
    // The dictionary entries are kept in the options for the class rules and, below, as a source
    // of extra list words.
    if (!classes.empty() && !ReadDictionaryEntries(classes, &options.dictionaryEntries)) {
        context.err << "morvexa train: cannot read the dictionary " << classes << "\n";
        return 1;
    }
    // Dictionary words are merged only after the dictionary and both lists are read. They are
    // filtered by dictionaryWordGroups and given dictionaryWordFrequency, which stays 0 when only
    // -confirm was given.
    if (dictionaryWordFrequency > 0 || dictionaryConfirms) {
        MergeSecondList(DictionaryWords(options.dictionaryEntries, dictionaryWordGroups), dictionaryWordFrequency,
                        &options.supplementList, dictionaryConfirms);
    }
    // Without --supplement-classes-weighted the group's tag replaces the tags of the word's ends.
    // These class rules are set even when no dictionary was given.
    options.classRules.use =
        parsed.Has("supplement-classes-weighted") ? ClassUse::kWeighted : ClassUse::kReplace;
    options.classRules.abbreviations = parsed.Has("supplement-classes-abbreviations");
    options.classRules.byWordTypes = parsed.Has("supplement-classes-by-word-types");
    options.tagUnseenCharacters = parsed.Has("tag-unseen-characters");
    const std::string traditional = parsed.Get("traditional");
    // The folding pairs go into options.traditionalPairs; TrainModel uses them to write the
    // model's table.
    if (!traditional.empty() && !ReadTraditionalTable(traditional, &options.traditionalPairs)) {
        context.err << "morvexa train: cannot read the character table " << traditional << "\n";
        return 1;
    }
    TrainSummary s;
    std::string error;
    // TrainModel fills the summary s on success, or the error text on failure; that text follows
    // the "morvexa train: " prefix.
    if (!TrainModel(paragraphs, out, firstDay, lastDay, options, &s, &error)) {
        context.err << "morvexa train: " << error << "\n";
        return 1;
    }
    // The elapsed time is taken before the summary is printed.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    context.out << "paragraphs " << s.paragraphs << ", corpus words " << s.corpusWords << ", engine sentences "
                << s.engineSentences << ", engine words " << s.engineWords << "\n"
                << "dictionary words " << s.dictionaryWords << ", bigram pairs " << s.bigramPairs
                << ", granularity words " << s.granularityWords << ", given names " << s.givenNames
                << ", transliterated names " << s.foreignNames << "\n";
    // The count of supplementary words appears only when --words or --supplement was given, and
    // the folded-character count only with --traditional.
    if (!wordList.empty() || !supplementList.empty()) context.out << "supplementary words " << s.supplementaryWords << "\n";
    if (!traditional.empty()) context.out << "folded characters " << s.foldedCharacters << "\n";
    std::ostringstream time;
    // Fixed notation with one decimal, so 12.345 seconds prints as "12.3".
    time << std::fixed << std::setprecision(1) << seconds;
    context.out << "model written to " << out << " in " << time.str() << " s\n";
    return 0;
}

}  // namespace morvexa

// morvexa analyze (and morvexa without a command): lines of text in, words
// with tags, offsets or keywords out, on the C++ interface of the library.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "morvexa.hpp"
#include "tools/analyze_settings.h"
#include "tools/batch_pipeline.h"
#include "tools/command_line.h"
#include "tools/commands.h"
#include "tools/console.h"
#include "tools/input_lines.h"
#include "tools/line_analyzer.h"
#include "tools/line_codec.h"
#include "tools/model_dir.h"
#include "tools/output_sink.h"
#include "tools/token_writer.h"
#include "tools/user_words.h"

namespace morvexa {
namespace {

const char* const kAnalyzeHelp =
    "usage: morvexa [analyze] [options] [FILE...]\n"
    "\n"
    "Segments text into words with part-of-speech tags, one result per input\n"
    "line. Reads the FILEs in turn, or standard input (also for \"-\").\n"
    "\n"
    "options:\n"
    "  -t, --text TEXT        analyse TEXT instead of files\n"
    "  -o, --output FILE      write to FILE instead of standard output\n"
    "  -m, --model DIR        model directory (default: $MORVEXA_MODEL, else the\n"
    "                         installed model, else the build tree's data/)\n"
    "  -e, --encoding ENC     utf-8 (default) or gbk, of the input and the output;\n"
    "                         an input starting with a UTF-8 byte order mark is\n"
    "                         UTF-8 (the mark is not part of its first line)\n"
    "      --keep-traditional analyse Traditional characters as they are (by default\n"
    "                         they are analysed as their Simplified forms and\n"
    "                         shown as written)\n"
    "      --invalid HOW      error (default): invalid text stops the analysis\n"
    "                         with its file, line and byte offset; replace: each\n"
    "                         invalid sequence is read as U+FFFD\n"
    "      --no-tags          words only\n"
    "      --tagset SET       the tags written:\n"
    "                           fine       the model's own tags (ude1, vshi, wj ...)\n"
    "                           first      their first level (u, v, w ...; nr ns -> n)\n"
    "                           pku        the PKU corpus tags (ude1 -> u, wj -> w ...)\n"
    "                           pku-first  the PKU first level (morphemes Ng Vg ... -> g)\n"
    "      --mode MODE        default, or search: also the dictionary words inside\n"
    "                         long words (清华大学 gives 清华, 大学 and 清华大学)\n"
    "  -f, --format FORMAT    text (default): word/tag word/tag ... per line; in a\n"
    "                              word \\ / space tab CR are written \\\\ \\/ \\s \\t \\r\n"
    "                         tsv: word TAB tag TAB byte offset, one word per\n"
    "                              line, an empty line after each input line; in a\n"
    "                              word \\ tab CR are written \\\\ \\t \\r\n"
    "                         json: JSON Lines, one object per line: the text and\n"
    "                              its words with tag, kind, offsets in characters\n"
    "                              (start, end) and bytes (byteStart, byteEnd)\n"
    "                         conll: CoNLL-U, a sentence per non-empty line (tag\n"
    "                              as XPOS, TokenRange in characters in MISC)\n"
    "                         Offsets count within the line as read (GBK bytes\n"
    "                         for GBK input).\n"
    "  -u, --user-dict FILE   user words for this run, lines \"word [freq] [tag]\"\n"
    "                         (UTF-8; tag n when absent, ASCII without '/');\n"
    "                         malformed lines are reported and skipped\n"
    "  -k, --keywords N       the N heaviest keywords of each line, as word/tag:weight\n"
    "                         (text), word TAB tag TAB weight (tsv) or a\n"
    "                         \"keywords\" array (json), instead of the words\n"
    "      --document         with --keywords: the keywords of the whole input\n"
    "                         (which is then held in memory)\n"
    "  -j, --threads N        analyse on N threads; the output is the same\n"
    "  -h, --help             show this help\n"
    "  -V, --version          show the program's version\n"
    "\n"
    "Results are written as they are ready: line by line into a pipe or a\n"
    "terminal, and a line of 4 MB or more a few sentences at a time (its words\n"
    "are never held all at once; keywords excepted). Large input files show\n"
    "their progress when standard error is a terminal. Exit status: 0 success,\n"
    "1 failure (an input that cannot be read, invalid text, a model that does\n"
    "not load, a failed write), 2 usage error.\n"
    "\n"
    "examples:\n"
    "  echo 他说今天天气很好。 | morvexa\n"
    "  morvexa --format json --tagset pku news.txt -o news.jsonl\n"
    "  morvexa -j 2 --encoding gbk big.txt > big.seg\n";

// Each row gives an option's long name, its short letter (0 when it has none) and whether it takes
// a value. The long names must match the strings that TakeSettings asks Has and Get for.
const std::vector<OptionRow> kAnalyzeOptions = {
    {"text", 't', OptionValue::kRequired},     {"output", 'o', OptionValue::kRequired},
    {"model", 'm', OptionValue::kRequired},    {"encoding", 'e', OptionValue::kRequired},
    {"invalid", 0, OptionValue::kRequired},    {"no-tags", 0, OptionValue::kNone},
    {"tagset", 0, OptionValue::kRequired},     {"mode", 0, OptionValue::kRequired},
    {"format", 'f', OptionValue::kRequired},   {"user-dict", 'u', OptionValue::kRequired},
    {"keywords", 'k', OptionValue::kRequired}, {"document", 0, OptionValue::kNone},
    {"threads", 'j', OptionValue::kRequired},  {"keep-traditional", 0, OptionValue::kNone},
};

// Fills *s from the parsed options; the reason of a usage error, or empty.
std::string TakeSettings(const ParsedOptions& parsed, AnalyzeSettings* s) {
    s->model = parsed.Get("model");
    s->analyzer.tags = !parsed.Has("no-tags");
    // The order must match the index that ParseTagSet writes. tagSet stays 0, which selects kFine,
    // when no --tagset is given.
    static const TagSet kTagSets[kTagSetCount] = {TagSet::kFine, TagSet::kFirst, TagSet::kPku,
                                                  TagSet::kPkuFirst};
    int tagSet = 0;
    if (parsed.Has("tagset") && !ParseTagSet(parsed.Get("tagset"), &tagSet)) {
        return "unknown tag set '" + parsed.Get("tagset") + "' (use fine, first, pku or pku-first)";
    }
    s->analyzer.tagSet = kTagSets[tagSet];
    if (parsed.Has("keep-traditional")) s->analyzer.foldTraditional = false;
    // Only "error" (the default) and "replace" are accepted; for example, --invalid skip ends here
    // as a usage error.
    const std::string invalid = parsed.Get("invalid", "error");
    if (invalid == "replace") s->analyzer.invalidUtf8 = InvalidUtf8::kReplace;
    else if (invalid != "error") return "unknown --invalid '" + invalid + "' (use error or replace)";
    const std::string encoding = parsed.Get("encoding", "utf-8");
    // "gbk" and "GBK" select GBK. The three UTF-8 spellings leave s->encoding as it was, and any
    // other value is a usage error.
    if (encoding == "gbk" || encoding == "GBK") s->encoding = TextEncoding::kGbk;
    else if (encoding != "utf-8" && encoding != "UTF-8" && encoding != "utf8") {
        return "unknown encoding '" + encoding + "' (use utf-8 or gbk)";
    }
    const std::string mode = parsed.Get("mode", "default");
    if (mode == "search") s->mode = Mode::kSearch;
    else if (mode != "default") return "unknown mode '" + mode + "' (use default or search)";
    const std::string format = parsed.Get("format", "text");
    if (format == "text") s->format = OutputFormat::kText;
    else if (format == "tsv") s->format = OutputFormat::kTsv;
    else if (format == "json") s->format = OutputFormat::kJson;
    else if (format == "conll") s->format = OutputFormat::kConll;
    else return "unknown format '" + format + "' (use text, tsv, json or conll)";
    // Only the single value that Get returns for --user-dict is taken, so userDicts gets at most
    // one path here.
    if (parsed.Has("user-dict")) {
        if (parsed.Get("user-dict").empty()) return "--user-dict needs a file";
        s->userDicts.push_back(parsed.Get("user-dict"));
    }
    // This is shared by --keywords and --threads, each of which parses into it before reading it.
    long number = 0;
    if (parsed.Has("keywords")) {
        // The accepted range is 1 to 1000000, so 0 or a negative count is a usage error, as is a
        // count above the limit.
        if (!ParseInt(parsed.Get("keywords"), 1, 1000000, &number)) {
            return "--keywords wants a number of at least 1";
        }
        s->keywords = static_cast<std::size_t>(number);
        // The check runs after s->keywords is set, so it depends on --format having been parsed
        // above.
        if (s->format == OutputFormat::kConll) return "--keywords writes text, tsv or json";
    }
    s->document = parsed.Has("document");
    // A keywords value of 0 means no --keywords, here and in Analysis::Lines, where only then are
    // long lines streamed.
    if (s->document && s->keywords == 0) return "--document goes with --keywords N";
    if (parsed.Has("threads")) {
        if (!ParseInt(parsed.Get("threads"), 1, 256, &number)) return "--threads wants a number from 1 to 256";
        s->threads = static_cast<std::size_t>(number);
    }
    if (parsed.Has("output") && parsed.Get("output").empty()) return "--output needs a file";
    s->output = parsed.Get("output");
    s->hasText = parsed.Has("text");
    s->text = parsed.Get("text");
    // The operands are the input files. With neither files nor --text, a single "-" makes the
    // analysis read standard input.
    s->inputs = parsed.operands;
    if (s->hasText && !s->inputs.empty()) return "give either --text or files, not both";
    if (!s->hasText && s->inputs.empty()) s->inputs.push_back("-");
    return "";
}

// A message without the library's "morvexa: " (the console adds its own).
std::string Plain(const std::string& message) {
    // rfind with position 0 can only match at the start, so this is a prefix test: "morvexa: bad
    // file" becomes "bad file", and other messages come back unchanged.
    return message.rfind("morvexa: ", 0) == 0 ? message.substr(std::strlen("morvexa: ")) : message;
}

// One worker is made per pipeline thread by the factory in Analysis::Lines, and each worker owns
// its own LineAnalyzer. Its destructor adds that analyzer's count of unencodable characters to the
// shared atomic, which Lines reads after pipeline.Finish().
class AnalyzeWorker final : public LineWorker {
public:
    AnalyzeWorker(const Model& model, const AnalyzeSettings& settings, std::atomic<std::uint64_t>& unencodable)
        : analyzer_(model, settings), unencodable_(unencodable) {}
    ~AnalyzeWorker() override { unencodable_ += analyzer_.Unencodable(); }

    bool Process(const Job& job, std::size_t i, std::string* result, std::string* error) override {
        // The place of line i gives its line number in its input (firstLine + i), its byte offset,
        // its number across all inputs (firstInAll + i) and whether it is read as GBK.
        const LinePlace place{job.inputName, job.batch.firstLine + i, job.batch.offsets[i],
                              job.batch.firstInAll + i, job.gbk};
        return analyzer_.Analyze(job.batch.lines[i], place, result, error);
    }

private:
    LineAnalyzer analyzer_;
    std::atomic<std::uint64_t>& unencodable_;
};

// Lines of at least this many bytes are analysed and written a batch of
// sentences at a time (above the batch limit, so such a line ends its batch).
constexpr std::size_t kStreamedLineBytes = std::size_t{4} << 20;
// The static_assert guarantees that a line of kStreamedLineBytes or more goes past the splitter's
// batch limit. Such a line is therefore the last of its batch, which is the only line Lines checks
// and TakeLastLine removes.
static_assert(kStreamedLineBytes >= LineSplitter::kMaxBytes, "a long line must end its batch");

// The last line of `job`, taken out of it as a job of its own.
std::unique_ptr<Job> TakeLastLine(Job& job) {
    // The batch must hold at least one line. With a single line, the original job is left with no
    // lines, and Lines then skips submitting it.
    LineBatch& batch = job.batch;
    auto last = std::make_unique<Job>();
    last->inputName = job.inputName;
    last->gbk = job.gbk;
    const std::size_t n = batch.lines.size() - 1;
    last->batch.lines.push_back(std::move(batch.lines.back()));
    last->batch.offsets.push_back(batch.offsets.back());
    last->batch.firstLine = batch.firstLine + n;
    last->batch.firstInAll = batch.firstInAll + n;
    // The last line's bytes run from its offset to the end of the batch. For example, with offsets
    // 0, 10 and 25 and 40 bytes in all, the new job gets 40 - (25 - 0) = 15 bytes and the old one
    // keeps 25.
    last->batch.bytes = batch.bytes - (batch.offsets.back() - batch.offsets.front());
    batch.bytes -= last->batch.bytes;
    batch.lines.pop_back();
    batch.offsets.pop_back();
    return last;
}

// One input of the analysis, opened when its turn comes.
struct Input {
    std::string name;  // as shown in messages
    std::unique_ptr<ByteSource> source;
};

class Analysis {
public:
    Analysis(const AnalyzeSettings& settings, CommandContext& context, Console& console)
        : s_(settings), io_(context), console_(console) {}

    // Runs the whole analysis; the exit status.
    int Run(Model& model);

private:
    bool OpenInput(std::size_t index, Input* input);
    std::uint64_t InputBytes() const;
    int Lines(Model& model, OutputSink& sink);
    int DocumentKeywords(Model& model, OutputSink& sink);
    // Analyses and writes a job of one long line in the reading thread.
    bool StreamLine(Model& model, const Job& job, BatchPipeline& pipeline, OutputSink& sink);
    std::unique_ptr<OutputSink> OpenOutput();

    const AnalyzeSettings& s_;
    CommandContext& io_;
    Console& console_;
    // The stream that --text is read from is a member, so it outlives the ByteSource made over it.
    std::istringstream text_;
    // This is set when an input cannot be opened or read. The analysis moves on to the next input,
    // and Run turns the flag into exit status 1 if nothing else failed.
    bool inputFailed_ = false;
    // This analyzer is separate from the workers' analyzers and runs only in the reading thread.
    // Its unencodable count is added in Lines after the pipeline finishes.
    std::unique_ptr<LineAnalyzer> longLines_;  // made for the first long line
};

bool Analysis::OpenInput(std::size_t index, Input* input) {
    // With --text, index is ignored; callers loop only once because their count is 1.
    if (s_.hasText) {
        text_.str(s_.text);
        input->name = "--text";
        input->source = StreamSource(text_);
        return true;
    }
    const std::string& name = s_.inputs[index];
    if (name == "-") {
        input->name = "standard input";
        // The second argument is false for standard input and true for the descriptors this method
        // opens itself.
        input->source = io_.inFd >= 0 ? DescriptorSource(io_.inFd, false) : StreamSource(io_.in);
        return true;
    }
    std::uint64_t size = 0;
    std::string reason;
    const int fd = OpenInputFile(name, &size, &reason);
    // A file that cannot be opened is reported and skipped, not fatal: the caller continues with
    // the next input.
    if (fd < 0) {
        console_.Report(name + ": " + reason);
        inputFailed_ = true;
        return false;
    }
    input->name = name;
    input->source = DescriptorSource(fd, true);
    return true;
}

// Bytes of the input files (and of standard input when it is a file).
std::uint64_t Analysis::InputBytes() const {
    if (s_.hasText) return 0;
    std::uint64_t total = 0;
    for (const std::string& name : s_.inputs) {
        struct stat info;
        // Standard input counts only when it has a descriptor that fstat shows is a regular file.
        // Pipes, terminals and names that cannot be stat'ed add nothing to the progress total.
        const int rc = name == "-" ? (io_.inFd >= 0 ? fstat(io_.inFd, &info) : -1) : stat(name.c_str(), &info);
        if (rc == 0 && S_ISREG(info.st_mode)) total += static_cast<std::uint64_t>(info.st_size);
    }
    return total;
}

std::unique_ptr<OutputSink> Analysis::OpenOutput() {
    if (s_.output.empty()) {
        return io_.outFd >= 0 ? DescriptorSink(io_.outFd, "standard output", false)
                              : StreamSink(io_.out, "standard output");
    }
    // O_TRUNC empties an existing file before any result is written. Mode 0666 is further limited
    // by the umask.
    const int fd = open(s_.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        console_.Report(s_.output + ": " + std::strerror(errno));
        return nullptr;
    }
    return DescriptorSink(fd, s_.output, true);
}

int Analysis::Run(Model& model) {
    std::unique_ptr<OutputSink> sink = OpenOutput();
    if (sink == nullptr) return 1;
    // The second argument is true only when standard error is a terminal, matching the help text's
    // promise about progress.
    console_.StartProgress(InputBytes(), isatty(STDERR_FILENO) == 1);
    int status = s_.document ? DocumentKeywords(model, *sink) : Lines(model, *sink);
    console_.EndProgress();
    // Finish must run even after a failure. A write error is reported only when nothing failed
    // before, so an earlier failure's message is not followed by a second one.
    if (!sink->Finish() && status == 0) {
        console_.Report("write error: " + sink->Failure());
        status = 1;
    }
    // A nonzero status from the analysis or the write wins; otherwise a skipped or unreadable
    // input gives 1.
    return status != 0 ? status : inputFailed_ ? 1 : 0;
}

int Analysis::Lines(Model& model, OutputSink& sink) {
    std::atomic<std::uint64_t> unencodable{0};
    // The factory captures by reference, so model, s_ and unencodable must outlive the pipeline;
    // they do, because Finish is called before this function returns.
    BatchPipeline pipeline(
        s_.threads, [&] { return std::make_unique<AnalyzeWorker>(model, s_, unencodable); }, sink,
        console_);
    std::vector<std::unique_ptr<Input>> inputs;  // alive until the pipeline ends: jobs name them
    std::uint64_t linesSoFar = 0;
    bool stopped = false;
    // --text is a single input; otherwise each operand, including "-", is one.
    const std::size_t count = s_.hasText ? 1 : s_.inputs.size();
    // stopped ends the reading of all later inputs once a submit or a streamed line fails.
    for (std::size_t index = 0; index < count && !stopped; ++index) {
        auto input = std::make_unique<Input>();
        if (!OpenInput(index, input.get())) continue;
        LineSplitter splitter(*input->source);
        for (;;) {
            auto job = std::make_unique<Job>();
            if (!splitter.Next(&job->batch)) break;
            // Line numbers across all inputs start at 1 and carry on between inputs. If the first
            // input had 3 lines, the second input's first batch starts at 4.
            job->batch.firstInAll = linesSoFar + 1;
            linesSoFar += job->batch.lines.size();
            job->inputName = &input->name;
            // The choice is made per input: a UTF-8 byte order mark makes that input UTF-8 even
            // under --encoding gbk.
            job->gbk = s_.encoding == TextEncoding::kGbk && !splitter.HadByteOrderMark();
            // A long line ends its batch (it fills it); it is analysed here,
            // in order, and written as it is analysed.
            std::unique_ptr<Job> longLine;
            // Only the batch's last line can be this long, because such a line ends its batch.
            // Keywords need all of a line's words at once, so with --keywords long lines go
            // through the pipeline like any other.
            if (s_.keywords == 0 && job->batch.lines.back().size() >= kStreamedLineBytes) {
                longLine = TakeLastLine(*job);
            }
            // Evaluation stops at the first failure. The rest of the batch is submitted before the
            // long line is run, which keeps the output in input order.
            if ((!job->batch.lines.empty() && !pipeline.Submit(std::move(job))) ||
                (longLine != nullptr && !StreamLine(model, *longLine, pipeline, sink))) {
                stopped = true;
                break;
            }
        }
        // Lines read before a read error stay submitted and are written; the error is reported
        // after them and only marks the input as failed.
        if (splitter.ReadError() != 0) {
            console_.Report(input->name + ": " + std::strerror(splitter.ReadError()));
            inputFailed_ = true;
        }
        inputs.push_back(std::move(input));
    }
    // Finish returns the pipeline's failure message, or an empty string when every line was
    // analysed and written.
    const std::string failure = pipeline.Finish();
    if (longLines_ != nullptr) unencodable += longLines_->Unencodable();
    if (unencodable > 0) {
        console_.Report("warning: " + std::to_string(unencodable.load()) +
                        " character(s) without a GBK code written as '?'");
    }
    if (failure.empty()) return 0;
    console_.Report(Plain(failure));
    return 1;
}

bool Analysis::StreamLine(Model& model, const Job& job, BatchPipeline& pipeline, OutputSink& sink) {
    // The long-line analyzer is made only when the first long line arrives.
    if (longLines_ == nullptr) longLines_ = std::make_unique<LineAnalyzer>(model, s_);
    const LinePlace place{job.inputName, job.batch.firstLine, job.batch.offsets[0], job.batch.firstInAll,
                          job.gbk};
    // Stream writes to sink as it goes instead of filling a result string, as Analyze does. The
    // line is run through RunInOrder, together with the line's byte count.
    return pipeline.RunInOrder(
        [&](std::string* error) { return longLines_->Stream(job.batch.lines[0], place, sink, error); },
        job.batch.bytes);
}

int Analysis::DocumentKeywords(Model& model, OutputSink& sink) {
    // Document keywords use one analyzer on the reading thread and no pipeline, so --threads has
    // no effect here. Each line is decoded to UTF-8 and appended with a newline, and the whole
    // input is held in document.
    LineAnalyzer analyzer(model, s_);
    std::string document, utf8, error;
    std::uint64_t linesSoFar = 0;
    const std::size_t count = s_.hasText ? 1 : s_.inputs.size();
    for (std::size_t index = 0; index < count; ++index) {
        Input input;
        if (!OpenInput(index, &input)) continue;
        LineSplitter splitter(*input.source);
        LineBatch batch;
        while (splitter.Next(&batch)) {
            for (std::size_t i = 0; i < batch.lines.size(); ++i) {
                // ++linesSoFar numbers lines from 1 across all inputs, as Lines does with
                // firstInAll.
                const LinePlace place{&input.name, batch.firstLine + i, batch.offsets[i], ++linesSoFar,
                                      s_.encoding == TextEncoding::kGbk && !splitter.HadByteOrderMark()};
                // Invalid text ends the whole run at once with status 1, unlike an unopenable or
                // unreadable input, which is only reported and skipped.
                if (!analyzer.Decode(batch.lines[i], place, &utf8, &error)) {
                    console_.Report(error);
                    return 1;
                }
                document += utf8;
                document.push_back('\n');
            }
        }
        if (splitter.ReadError() != 0) {
            console_.Report(input.name + ": " + std::strerror(splitter.ReadError()));
            inputFailed_ = true;
        }
    }
    std::string out;
    // Keywords are computed once over the whole document and written as a single piece in the
    // chosen format, with or without tags.
    WriteDocumentKeywords(analyzer.analyzer().Keywords(document, s_.keywords), s_.format, s_.Tagged(), &out);
    // out is UTF-8 here. It is converted whenever --encoding gbk was given, whatever byte order
    // marks the inputs had.
    if (s_.encoding == TextEncoding::kGbk) {
        LineCodec codec;
        std::string gbk;
        codec.EncodeGbk(out, &gbk);
        out.swap(gbk);
    }
    // A failed write gives 1 at once. Run then reports a failure from Finish only if the status
    // was still 0.
    return sink.Write(out) ? 0 : 1;
}

}  // namespace

int RunAnalyzeCommand(const std::vector<std::string>& args, CommandContext& context) {
    ParsedOptions parsed;
    int status = 0;
    // When ParseCommandLine returns false, the run ends with the status it set.
    if (!ParseCommandLine("analyze", args, kAnalyzeOptions, kAnalyzeHelp, context, &parsed, &status)) {
        return status;
    }
    AnalyzeSettings settings;
    // An invalid option value ends the run through UsageError, before the model is looked for or
    // loaded.
    if (const std::string reason = TakeSettings(parsed, &settings); !reason.empty()) {
        return UsageError(context, "analyze", reason);
    }
    Console console(context.err, "morvexa: ");
    // FindModel chooses a directory from --model (possibly empty) and context.models; an empty
    // result means none was found.
    const std::string directory = FindModel(settings.model, context.models);
    if (directory.empty()) {
        console.Report("no model directory found; give one with --model DIR");
        return 1;
    }
    // GBK conversion is checked up front, before the model loads, even when the run only uses
    // UTF-8.
    if (!LineCodec().Ok()) {
        console.Report("the C library offers no GBK conversion");
        return 1;
    }
    try {
        // Model construction and the later work can throw Error. The handler below reports the
        // message once, without the library's prefix, and exits with 1.
        Model model(directory);
        for (const std::string& warning : model.warnings()) console.Report("warning: " + warning);
        for (const std::string& path : settings.userDicts) {
            std::vector<std::string> problems;
            std::string failure;
            // Malformed lines in a user word file are reported and skipped. Only a failure to read
            // the file itself stops the run before any analysis.
            const bool read = AddUserWords(model, path, &problems, &failure);
            for (const std::string& problem : problems) console.Report(problem + " (line skipped)");
            if (!read) {
                console.Report(failure);
                return 1;
            }
        }
        Analysis analysis(settings, context, console);
        return analysis.Run(model);
    } catch (const Error& e) {
        console.Report(Plain(e.what()));
        return 1;
    }
}

}  // namespace morvexa

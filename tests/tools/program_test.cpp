// The morvexa program as a whole: commands by name, help, version, usage
// errors with their exit status, and where the model is looked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_file.h"
#include "tools/command_runner.h"
#include "tools/commands.h"
#include "tools/model_dir.h"

namespace morvexa {
namespace {

namespace fs = std::filesystem;

using morvexa_test::kModel;
using Outcome = morvexa_test::CommandOutcome;

// Runs the program inside this process through RunInProcess. The default lookup gives no
// environment value and no installed directory, so the model comes from the third entry, kModel.
// The lookup test passes its own lookup so that the other places matter.
Outcome Program(const std::vector<std::string>& args, const ModelLookup& models = {"", "", kModel}) {
    return morvexa_test::RunInProcess(RunProgram, args, "", models);
}

// Takes the text before the first line feed, or all of it when there is none. In that case find
// gives npos and substr runs to the end, so "a\nb" gives "a" and "a" gives "a".
std::string FirstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

// Each row runs the program once. In these rows status 0 is success, 1 is a failure while running
// (such as an unreadable file or model) and 2 is a usage error.
TEST(Program, ExitStatusAndMessagesFollowTheCommandLine) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* outStart;  // what stdout starts with
        const char* err;       // stderr exactly (nullptr: anything)
    } cases[] = {
        {{}, 0, "", ""},  // the analysis of (empty) standard input
        {{"help"}, 0, "usage: morvexa [options] [FILE...]", ""},
        {{"-h"}, 0, "usage: morvexa [options] [FILE...]", ""},
        {{"help", "dict"}, 0, "usage: morvexa dict build", ""},
        {{"frobnicate"}, 1, "", "morvexa: frobnicate: No such file or directory\n"},
        {{"help", "frobnicate"}, 2, "", "morvexa: unknown command 'frobnicate'\nTry 'morvexa help'.\n"},
        {{"analyze", "-j0"}, 2, "",
         "morvexa analyze: --threads wants a number from 1 to 256\nTry 'morvexa analyze --help'.\n"},
        {{"analyze", "--frmat", "json"}, 2, "",
         "morvexa analyze: unknown option '--frmat'\nTry 'morvexa analyze --help'.\n"},
        {{"eval", "--test"}, 2, "", "morvexa eval: option '--test' needs a value\nTry 'morvexa eval --help'.\n"},
        {{"eval", "--test", "t"}, 2, "",
         "morvexa eval: give one of --gold GOLD and --tagged-gold CORPUS\nTry 'morvexa eval --help'.\n"},
        {{"extract", "--days", "3-1", "c"}, 2, "", nullptr},
        {{"extract"}, 2, "", "morvexa extract: missing CORPUS\nTry 'morvexa extract --help'.\n"},
        {{"train", "c"}, 2, "", "morvexa train: missing CORPUS or OUTDIR\nTry 'morvexa train --help'.\n"},
        {{"train", "--days", "1-25x", "c", "o"}, 2, "", nullptr},
        {{"train", "--words-count=0", "c", "o"}, 2, "", nullptr},
        {{"train", "c", "o", "p"}, 2, "", nullptr},
        {{"train", "--supplement-classes", "d", "c", "o"}, 2, "",
         "morvexa train: --supplement-classes needs --supplement\nTry 'morvexa train --help'.\n"},
        {{"train", "/nonexistent/corpus", "/nonexistent/out"}, 1, "",
         "morvexa train: cannot read /nonexistent/corpus\n"},
        {{"dict", "lookup", "--model", "/nonexistent/model", "x"}, 1, "", nullptr},
        {{"analyze", "-t", "好", "-fjson"}, 0, "{\"text\":\"好\"", ""},
        {{"analyze", "-t", "好", "--", "-"}, 2, "", nullptr},
        {{"extract", "--help"}, 0, "usage: morvexa extract", ""},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        const Outcome r = Program(c.args);
        EXPECT_EQ(r.status, c.status);
        // This is a prefix test: comparing the first outStart-length characters gives 0 only when
        // stdout begins with outStart. An empty outStart compares no characters, so it accepts any
        // output.
        EXPECT_EQ(r.out.compare(0, std::string(c.outStart).size(), c.outStart), 0) << r.out;
        // A failing run must say something on stderr, even in rows whose err is nullptr and so is
        // not compared.
        if (c.status != 0) {
            EXPECT_FALSE(r.err.empty());
        }
        // Usage errors must write nothing to stdout.
        if (c.status == 2) {
            EXPECT_TRUE(r.out.empty()) << r.out;
        }
        if (c.err != nullptr) {
            EXPECT_EQ(r.err, c.err);
        }
    }
}

// The bare program's version text is the reference. Its first line must start with "morvexa ", and
// each of the five commands given -V or --version must exit 0 and print exactly that same text.
TEST(Program, EveryCommandShowsTheProgramVersion) {
    const Outcome program = Program({"--version"});
    EXPECT_EQ(program.status, 0);
    EXPECT_EQ(FirstLine(program.out).rfind("morvexa ", 0), 0u) << program.out;
    for (const char* command : {"analyze", "dict", "train", "eval", "extract"}) {
        for (const char* flag : {"-V", "--version"}) {
            const Outcome r = Program({command, flag});
            EXPECT_EQ(r.status, 0) << command;
            EXPECT_EQ(r.out, program.out) << command << " " << flag;
        }
    }
}

// --model, then MORVEXA_MODEL (even when it holds no model: the user chose
// it), then the installed model, then the build tree's, each of the last two
// only when it holds a model.
TEST(Program, TheModelIsLookedForInOrder) {
    const morvexa_test::ScratchFile dirs(".models");
    const std::string root = dirs.path();
    const std::string installed = root + "/installed", build = root + "/build";
    for (const std::string& dir : {installed, build}) {
        fs::create_directories(dir);
        // A directory holding this Configure.xml counts as holding a model in the cases below;
        // `missing` is never created, so it never does.
        ASSERT_TRUE(morvexa_test::WriteFileText(dir + "/Configure.xml", "<MORVEXA></MORVEXA>\n"));
    }
    const std::string missing = root + "/missing";
    struct Case {
        std::string given;
        ModelLookup lookup;
        std::string found;
    } cases[] = {
        {"given", {"env", installed, build}, "given"},
        {"", {"env", installed, build}, "env"},
        {"", {"", installed, build}, installed},
        {"", {"", missing, build}, build},
        {"", {"", missing, missing}, ""},
    };
    // By the rows, --model wins over everything, the environment over both directories, and the
    // installed directory over the build one. When neither directory holds a model the result is
    // empty.
    for (const Case& c : cases) {
        EXPECT_EQ(FindModel(c.given, c.lookup), c.found)
            << c.given << "|" << c.lookup.environment << "|" << c.lookup.installed;
    }
    // The environment names a directory without a model while the build entry still has one. Yet
    // the run fails with status 1 and names that directory, so an environment value is not passed
    // over for a later place.
    const Outcome fromEnvironment = Program({"analyze", "-t", "好"}, {missing, "", kModel});
    EXPECT_EQ(fromEnvironment.status, 1);
    EXPECT_NE(fromEnvironment.err.find(missing), std::string::npos) << fromEnvironment.err;
    // With no environment value and neither directory holding a model, the run fails with status 1
    // and says no model directory was found.
    const Outcome none = Program({"dict", "lookup", "好"}, {"", missing, missing});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no model directory found"), std::string::npos) << none.err;
    fs::remove_all(root);
}

}  // namespace
}  // namespace morvexa

// The built programs run in a scratch directory: what their command lines do
// before anything else, and qdren's renames without arguments.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace telorin::testing {
namespace {

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// Files of an earlier release that qdren would rename, and what qd321 would
// read; "before" is how the directory looks untouched.
void EarlierRelease(const ScratchDir& dir) {
  dir.Write("title.dat", "picture");
  dir.Write("rovo22.cnf", "cnf");
  dir.Write("old.dat", "list");
}
constexpr char kUntouched[] = "old.dat rovo22.cnf title.dat";

// The program refuses the command line in an earlier release's directory:
// status 2, standard error as given, nothing on standard output and no file
// touched.
void ExpectRefused(const char* program, const std::vector<std::string>& args,
                   const std::string& err) {
  ScratchDir dir;
  EarlierRelease(dir);
  const Outcome run = RunProgram(program, args);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, err);
  EXPECT_EQ(dir.Listing(), kUntouched);
}

TEST(Qd321CommandLine, HelpAndVersionAnswerWithoutATerminalAndTouchNothing) {
  struct Case {
    std::string arg;
    std::string wantStart;  // of standard output
    bool whole;             // ... which is all of it
  };
  const Case cases[] = {
      {"--help", "usage: qd321 [LIST] [/H] [/C] [--dial NUMBER|URI]\n", false},
      {"--version", "qd321 (Telorin) " TELORIN_VERSION "\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    ScratchDir dir;
    EarlierRelease(dir);
    const Outcome run = RunProgram("qd321", {c.arg});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(c.whole ? run.out == c.wantStart : StartsWith(run.out, c.wantStart)) << run.out;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(dir.Listing(), kUntouched);
  }
}

// Anything else is a list name and switch: the program goes on to open the
// terminal, which standard input is not.
TEST(Qd321CommandLine, EveryOtherCommandLineStartsTheProgram) {
  const std::vector<std::vector<std::string>> lines = {
      {"--HELP"}, {"--help", "/H"}, {"MYLIST", "--version"}, {"-h"}, {"/H"}};
  for (const auto& args : lines) {
    SCOPED_TRACE(args.front());
    ScratchDir dir;
    const Outcome run = RunProgram("qd321", args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(StartsWith(run.err, "qd321: ")) << run.err;
  }
}

// A --dial that cannot be read is refused in one line before the terminal
// is looked at.
TEST(Qd321CommandLine, ADialSwitchThatIsNoNumberIsRefusedInOneLine) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"--dial"}, "qd321: --dial needs a number or a tel: link\n"},
      {{"/H", "--dial", "mailto:a@b"},
       "qd321: --dial: a link of the kind \"mailto\" is not a telephone number (tel:, callto:, "
       "sip:)\n"},
      {{"--dial", "tel:1", "--dial", "tel:2"}, "qd321: --dial is given more than once\n"},
      {{"--dial", "tel:555\x1b[2J"},
       "qd321: --dial: the number \"555[2J\" holds \"[\", which is not dialled\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    ExpectRefused("qd321", c.args, c.err);
  }
}

TEST(QdrenCommandLine, HelpAndVersionPrintAndRenameNothing) {
  struct Case {
    std::string arg;
    std::string wantStart;
    bool whole;
  };
  const Case cases[] = {
      {"--help", "usage: qdren [--help | --version]\n", false},
      {"--version", "qdren (Telorin) " TELORIN_VERSION "\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    ScratchDir dir;
    EarlierRelease(dir);
    const Outcome run = RunProgram("qdren", {c.arg});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(c.whole ? run.out == c.wantStart : StartsWith(run.out, c.wantStart)) << run.out;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(dir.Listing(), kUntouched);
  }
}

// The refusal names the first argument that cannot stand where it is.
TEST(QdrenCommandLine, AnyOtherArgumentIsRefusedByNameAndNothingRenamed) {
  struct Case {
    std::vector<std::string> args;
    std::string refused;
  };
  const Case cases[] = {
      {{"/H"}, "/H"},
      {{"*.lst"}, "*.lst"},
      {{""}, ""},
      {{"-h"}, "-h"},
      {{"--HELP"}, "--HELP"},
      {{"--help", "x"}, "x"},
      {{"--version", "--help"}, "--help"},
      {{"a b", "c"}, "a b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    ExpectRefused("qdren", c.args,
                  "qdren: unexpected argument \"" + c.refused + "\"\n" +
                      "usage: qdren [--help | --version]\n");
  }
}

TEST(QdrenCommandLine, WithoutArgumentsRenamesSilentlyAndEndsWithStatusZero) {
  ScratchDir dir;
  EarlierRelease(dir);
  dir.Write("QD.LOG", "log");
  dir.Write("rovo22.log", "older log");
  dir.Write("MARDOW.TMP", "x");
  const Outcome run = RunProgram("qdren", {});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(dir.Listing(), "QD.LOG old.lst qd.cnf rovo22.log title.lst");
  EXPECT_EQ(dir.Read("qd.cnf"), "cnf");
}

}  // namespace
}  // namespace telorin::testing

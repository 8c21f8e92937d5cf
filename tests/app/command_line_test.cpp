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

#include "support/scratch_dir.h"

namespace telorin::testing {
namespace {

struct Outcome {
  int status = -1;  // exit status; -1 when the program did not exit normally
  std::string out, err;
};

// Runs a built program with the arguments in the working directory, with
// /dev/null as standard input (so it has no terminal), collecting both outputs.
Outcome RunProgram(const std::string& name, const std::vector<std::string>& args) {
  Outcome run;
  const char* buildDir = std::getenv("TELORIN_BUILD_DIR");
  if (buildDir == nullptr) {
    ADD_FAILURE() << "TELORIN_BUILD_DIR is not set";
    return run;
  }
  const std::string program = std::string(buildDir) + "/" + name;
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) {
    ADD_FAILURE() << "pipe failed";
    return run;
  }
  std::vector<char*> argv{const_cast<char*>(name.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  pollfd fds[] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[] = {&run.out, &run.err};
  for (int open = 2; open > 0;) {
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[512];
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        into[i]->append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
  }
  return run;
}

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

TEST(Qd321CommandLine, HelpAndVersionAnswerWithoutATerminalAndTouchNothing) {
  struct Case {
    std::string arg;
    std::string wantStart;  // of standard output
    bool whole;             // ... which is all of it
  };
  const Case cases[] = {
      {"--help", "usage: qd321 [LIST] [/H]\n", false},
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
    ScratchDir dir;
    EarlierRelease(dir);
    const Outcome run = RunProgram("qdren", c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "qdren: unexpected argument \"" + c.refused + "\"\n" +
                           "usage: qdren [--help | --version]\n");
    EXPECT_EQ(dir.Listing(), kUntouched);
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

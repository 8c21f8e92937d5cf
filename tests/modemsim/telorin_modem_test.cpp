// telorin-modem on a real pseudo-terminal behind a "COM1" link.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

// Runs the telorin-modem program as a child process and talks to it over the port link it makes in
// a scratch directory. Most tests start a ModemProcess, wait for its "ready" line, open the link
// raw and compare the bytes that come back with what a dialer should see. ReadUntil waits for an
// expected ending, while ReadFor collects whatever comes, so it can also show that nothing does.
// Command lines that end early are judged by exit status, with RunToEnd capturing both output
// streams. The children inherit the test's own environment through environ.
extern char** environ;

namespace telorin::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Empty when the variable is not set, and SetUp then skips the test. The null check has to come
// first, as a std::string cannot be built from a null pointer.
std::string ModemBinary() {
  const char* dir = std::getenv("TELORIN_BUILD_DIR");
  return dir == nullptr ? std::string() : std::string(dir) + "/telorin-modem";
}

// Never negative, because poll takes a negative timeout as "wait without limit". Once the deadline
// has passed the result is 0, which makes poll look once and return.
int MsLeft(Clock::time_point end) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// Reads from fd into `got` until it ends with `want` or timeoutMs pass.
bool ReadUntil(int fd, std::string& got, const std::string& want, int timeoutMs = 5000) {
  // One deadline covers the whole call, so an answer that trickles in does not start the time anew
  // with each read.
  auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // The size test comes first because the subtraction is unsigned and would wrap while got is
  // still shorter than want. Text already in got counts too: callers clear it between answers, or
  // an old ending would match at once. Bytes of a later message that arrive in the same read hide
  // the wanted ending, so a test waits for one answer before it sends the next command.
  while (got.size() < want.size() ||
         got.compare(got.size() - want.size(), want.size(), want) != 0) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, MsLeft(end)) <= 0) return false;
    char buf[256];
    ssize_t n = read(fd, buf, sizeof buf);
    // What came before the end of the stream stays in got, so a failing test can print it.
    if (n <= 0) return false;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return true;
}

// Everything that arrives on fd within `ms`.
std::string ReadFor(int fd, int ms) {
  std::string got;
  auto end = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, MsLeft(end)) <= 0) return got;
    char buf[256];
    ssize_t n = read(fd, buf, sizeof buf);
    // The end of the stream returns early. RunToEnd depends on this: its 5000 ms are a limit, and
    // a child that exits at once costs no such wait.
    if (n <= 0) return got;
    got.append(buf, static_cast<std::size_t>(n));
  }
}

// Returns void because ASSERT_EQ needs it. A failed or short write is recorded as a failure and
// ends this function, but the calling test goes on to its next line.
void SendText(int fd, const std::string& text) {
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// The modem as a child process; its standard output is read for "ready".
struct ModemProcess {
  // Above 0 only while there is a child to reap. A test that calls waitpid itself sets this back
  // to -1 afterwards, or the destructor would signal a process number that may since belong to
  // another process.
  pid_t pid = -1;
  int out = -1;

  // Also runs when an ASSERT leaves a test halfway. SIGKILL cannot be caught or ignored, so the
  // waitpid after it gets its child and no zombie stays behind.
  ~ModemProcess() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (out >= 0) close(out);
  }

  bool Start(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy on descriptor 1 does not inherit close-on-exec and so survives into the modem,
    // while the two original descriptors are closed there.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // The strings have to be complete before pointers into them are taken: adding to this vector
    // later could move them and leave argv pointing at freed storage.
    std::vector<std::string> all = {ModemBinary()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up its copy of the write end, so that the modem's exit ends the stream.
    // Otherwise Ready would sit out its full five seconds on a modem that refused to start.
    close(fds[1]);
    out = fds[0];
    return rc == 0;
  }

  // The device named on the "ready" line; empty when none came.
  std::string Ready() {
    std::string line;
    if (!ReadUntil(out, line, "\n")) return {};
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test for the prefix.
    if (line.rfind("ready ", 0) != 0) return {};
    // Drops the six characters of "ready " and the line end: "ready /dev/pts/7\n" has 17
    // characters, so 10 are taken from position 6, giving "/dev/pts/7".
    return line.substr(6, line.size() - 7);
  }

  // Stops it with SIGTERM; its exit status, -1 when it did not exit normally.
  int Stop() {
    // Needs a started child that has not been waited for: with pid at -1, kill would address every
    // process the user may signal.
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    // A modem that SIGTERM simply killed gives -1, so a test expecting 0 also proves that the
    // modem catches the signal and exits by itself.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

// The port as a dialer opens it: no controlling terminal, raw.
int OpenPort(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return -1;
  termios t{};
  tcgetattr(fd, &t);
  // Without raw mode the terminal layer would echo, hold input back until a line end and turn \r
  // into \n, and the exact comparisons of bytes would fail.
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
  return fd;
}

std::string LinkTarget(const std::string& path) {
  char buf[256];
  // readlink writes no terminating null, so the string is built from the returned length. A
  // missing name and a plain file both fail and give an empty string, while a link whose target is
  // gone still gives that target.
  ssize_t n = readlink(path.c_str(), buf, sizeof buf);
  return n <= 0 ? std::string() : std::string(buf, static_cast<std::size_t>(n));
}

class TelorinModem : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ModemBinary().empty()) GTEST_SKIP() << "TELORIN_BUILD_DIR is not set";
  }
  ScratchDir dir;
};

TEST_F(TelorinModem, AnswersOnTheLinkedPortAndLogsWhatItReceived) {
  ModemProcess modem;
  ASSERT_TRUE(
      modem.Start({"--dir", dir.path(), "--delay", "300", "--log", dir.path() + "/rx.log"}));
  std::string device = modem.Ready();
  ASSERT_FALSE(device.empty());
  EXPECT_EQ(LinkTarget(dir.path() + "/COM1"), device);

  int fd = OpenPort(dir.path() + "/COM1");
  ASSERT_GE(fd, 0);
  std::string got;
  SendText(fd, "AT\r");
  ASSERT_TRUE(ReadUntil(fd, got, "OK\r\n")) << got;
  // The echo "AT\r" comes first and the answer "\r\nOK\r\n" after it, hence the two \r in a row.
  EXPECT_EQ(got, "AT\r\r\nOK\r\n");

  got.clear();
  // Taken before the command is written, so the measured time includes the modem's whole delay.
  auto dialed = Clock::now();
  SendText(fd, "ATDT555-0101\r");  // ends in 1: busy
  ASSERT_TRUE(ReadUntil(fd, got, "BUSY\r\n")) << got;
  // The modem counts whole milliseconds from the moment it read the command.
  EXPECT_GE(Clock::now() - dialed, std::chrono::milliseconds(299));
  EXPECT_EQ(got, "ATDT555-0101\r\r\nBUSY\r\n");
  close(fd);

  EXPECT_EQ(modem.Stop(), 0);
  // Stop has waited for the modem's exit, so the link must be gone by now without any further
  // waiting.
  EXPECT_FALSE(dir.Has("COM1"));
  // The log holds only what the dialer sent: neither the echo nor the answers appear in it.
  EXPECT_EQ(dir.Read("rx.log"), "AT\rATDT555-0101\r");
}

TEST_F(TelorinModem, AnswersFromTheCommandLineThenByNumberInNumericForm) {
  ModemProcess modem;
  ASSERT_TRUE(modem.Start({"--dir", dir.path(), "--name", "COM2", "--answers", "no-dialtone,7",
                           "--numeric", "--echo", "off", "--delay", "50"}));
  ASSERT_FALSE(modem.Ready().empty());
  int fd = OpenPort(dir.path() + "/COM2");
  ASSERT_GE(fd, 0);
  struct Step {
    const char* command;
    const char* answer;
  } steps[] = {
      {"ATDT5550109\r", "6\r"},   // the first answer given
      {"ATDT5550109\r", "7\r"},   // the second
      {"ATDT5550102\r", "3\r"},   // then by number: ends in 2, no carrier
      {"ATDT5550100;\r", "0\r"},  // holding the line: OK at once
  };
  // The order of the steps matters: the first two use up the --answers list, and only then does
  // the last digit of the number decide.
  for (const auto& s : steps) {
    std::string got;
    SendText(fd, s.command);
    ASSERT_TRUE(ReadUntil(fd, got, s.answer)) << s.command << " got " << got;
    // ReadUntil checks only the ending. The full comparison shows that no echo and no leading \r\n
    // came before the digit.
    EXPECT_EQ(got, s.answer) << s.command;
  }
  close(fd);
  EXPECT_EQ(modem.Stop(), 0);
}

TEST_F(TelorinModem, RingsWithCallerIdInEitherForm) {
  struct Case {
    const char* form;
    const char* commands;
    std::string first;  // what the call sends up to its first RING
  } cases[] = {
      {"tight", "both", "\r\nNAME=Busy Bakery\r\n\r\nNMBR=5550101\r\n"},
      {"spaced", "hash", "\r\nRING\r\n"},
  };
  for (const Case& c : cases) {
    // Declared before the modem, so it is destroyed after it: the modem is gone before its
    // directory is.
    ScratchDir here;
    ModemProcess modem;
    ASSERT_TRUE(
        modem.Start({"--dir", here.path(), "--echo", "off", "--ring-from", "5550101,Busy Bakery",
                     "--ring-after", "700", "--rings", "2", "--ring-every", "400", "--cid-form",
                     c.form, "--caller-id", c.commands}));
    ASSERT_FALSE(modem.Ready().empty());
    int fd = OpenPort(here.path() + "/COM1");
    ASSERT_GE(fd, 0);
    std::string got;
    // Both cases can switch caller ID on with this command, since "hash" and "both" each accept
    // it.
    SendText(fd, "AT#CID=1\r");
    ASSERT_TRUE(ReadUntil(fd, got, "\r\nOK\r\n")) << got;
    got.clear();
    ASSERT_TRUE(ReadUntil(fd, got, "\r\nRING\r\n")) << c.form << ": " << got;
    EXPECT_NE(got.find(c.first), std::string::npos) << got;
    got.clear();
    ASSERT_TRUE(ReadUntil(fd, got, "\r\nRING\r\n")) << got;  // the second ring
    // In this form the caller's data comes between the first and the second RING, number before
    // name. got was cleared after the first RING, so finding the data here proves its place.
    if (std::string(c.form) == "spaced") {
      EXPECT_NE(got.find("NMBR = 5550101\r\nNAME = Busy Bakery\r\n"), std::string::npos) << got;
    }
    // 600 ms is longer than the 400 ms between rings, so a third ring would fall within it.
    EXPECT_EQ(ReadFor(fd, 600), "");  // two rings and no more
    close(fd);
    EXPECT_EQ(modem.Stop(), 0);
  }
}

TEST_F(TelorinModem, WithoutCallerIdTheCommandsAreRefused) {
  ModemProcess modem;
  ASSERT_TRUE(modem.Start({"--dir", dir.path(), "--echo", "off", "--caller-id", "none"}));
  ASSERT_FALSE(modem.Ready().empty());
  int fd = OpenPort(dir.path() + "/COM1");
  ASSERT_GE(fd, 0);
  // Both commands go over one opening of the port, so the second also shows that the modem still
  // answers after an ERROR.
  for (const char* command : {"AT+VCID=1\r", "AT#CID=1\r"}) {
    std::string got;
    SendText(fd, command);
    ASSERT_TRUE(ReadUntil(fd, got, "\r\nERROR\r\n")) << command << " got " << got;
  }
  close(fd);
  EXPECT_EQ(modem.Stop(), 0);
}

TEST_F(TelorinModem, ClosingThePortHangsUpAndDropsTheAnswerNobodyRead) {
  ModemProcess modem;
  ASSERT_TRUE(modem.Start({"--dir", dir.path(), "--answers", "busy", "--delay", "200"}));
  ASSERT_FALSE(modem.Ready().empty());
  int fd = OpenPort(dir.path() + "/COM1");
  ASSERT_GE(fd, 0);
  SendText(fd, "ATDT5550109\r");
  std::string echo;
  // The echo proves that the modem has read the dial command. Without this wait the port might
  // close before any BUSY was pending, and the test would show nothing.
  ASSERT_TRUE(ReadUntil(fd, echo, "ATDT5550109\r"));
  close(fd);  // the modem hangs up before the BUSY is due
  fd = OpenPort(dir.path() + "/COM1");
  ASSERT_GE(fd, 0);
  // The BUSY was due 200 ms after dialing, so 400 ms of silence covers its moment.
  EXPECT_EQ(ReadFor(fd, 400), "");  // the BUSY's moment passes on the new opening
  std::string got;
  SendText(fd, "AT\r");
  ASSERT_TRUE(ReadUntil(fd, got, "OK\r\n")) << got;
  EXPECT_EQ(got, "AT\r\r\nOK\r\n");
  close(fd);
  EXPECT_EQ(modem.Stop(), 0);
}

TEST_F(TelorinModem, LeavesAnythingButAnOldModemLinkAlone) {
  dir.Write("COM1", "a file of the user's");
  ModemProcess modem;
  ASSERT_TRUE(modem.Start({"--dir", dir.path()}));
  // The modem ends without a "ready" line, which closes its output, so Ready comes back empty
  // without waiting for its timeout.
  EXPECT_EQ(modem.Ready(), "");
  int status = 0;
  waitpid(modem.pid, &status, 0);
  modem.pid = -1;
  // Status 1 stands for a port name that is occupied; a bad command line gives 2, as
  // RefusesBadCommandLines checks.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_EQ(dir.Read("COM1"), "a file of the user's");

  // A link left by an earlier run (a pseudo-terminal that is gone) is replaced.
  std::remove((dir.path() + "/COM1").c_str());
  ASSERT_EQ(symlink("/dev/pts/999999", (dir.path() + "/COM1").c_str()), 0);
  ModemProcess again;
  ASSERT_TRUE(again.Start({"--dir", dir.path()}));
  std::string device = again.Ready();
  ASSERT_FALSE(device.empty());
  EXPECT_EQ(LinkTarget(dir.path() + "/COM1"), device);
  EXPECT_EQ(again.Stop(), 0);
}

TEST_F(TelorinModem, InTheBackgroundFollowsAProcessAndRemovesTheLinkWhenItEnds) {
  int hold[2];
  ASSERT_EQ(pipe2(hold, O_CLOEXEC), 0);  // the modem must not hold it open
  pid_t followed = fork();
  ASSERT_GE(followed, 0);
  if (followed == 0) {  // lives until the pipe closes
    // read reports the end of the pipe only when no write end is left open. Keeping its own copy,
    // the child would wait for itself without end.
    close(hold[1]);
    char c;
    ssize_t n = read(hold[0], &c, 1);
    // _exit leaves at once, without running the exit handlers and buffered output that the child
    // copied from the test program.
    _exit(n < 0 ? 1 : 0);
  }
  close(hold[0]);

  ModemProcess modem;
  ASSERT_TRUE(
      modem.Start({"--dir", dir.path(), "--until-pid", std::to_string(followed), "--background"}));
  int status = 0;
  waitpid(modem.pid, &status, 0);  // returns once the link is in place
  // The process that was started is reaped here. The modem still serving the port is another one,
  // which this object neither knows nor stops; it ends with the followed process.
  modem.pid = -1;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(dir.Has("COM1") || !LinkTarget(dir.path() + "/COM1").empty());
  int fd = OpenPort(dir.path() + "/COM1");
  ASSERT_GE(fd, 0);
  std::string got;
  SendText(fd, "AT\r");
  EXPECT_TRUE(ReadUntil(fd, got, "OK\r\n")) << got;
  close(fd);

  // Set up before the followed process ends, so the removal of the link cannot slip past unseen.
  // Non-blocking, so that the draining loop below stops once no events are left.
  int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  inotify_add_watch(watch, dir.path().c_str(), IN_DELETE);
  close(hold[1]);  // the followed process ends
  // An ended child keeps its process number until it is reaped, so it is collected before the
  // modem is given its five seconds to react.
  waitpid(followed, nullptr, 0);
  auto end = Clock::now() + std::chrono::seconds(5);
  // The link itself is the condition and events only wake the loop, so deletions of other names do
  // no harm. On a timeout the loop just ends, and the check after it reports the link that is
  // still there.
  while (!LinkTarget(dir.path() + "/COM1").empty()) {
    pollfd p{watch, POLLIN, 0};
    if (poll(&p, 1, MsLeft(end)) <= 0) break;
    char buf[4096];
    while (read(watch, buf, sizeof buf) > 0) {
    }
  }
  close(watch);
  EXPECT_EQ(LinkTarget(dir.path() + "/COM1"), "");
}

TEST_F(TelorinModem, RefusesBadCommandLines) {
  for (std::vector<std::string> args :
       std::vector<std::vector<std::string>>{{"--answers", "busy,maybe"},
                                             {"--delay", "soon"},
                                             {"--echo", "yes"},
                                             {"--name", "a/b"},
                                             {"--until-pid", "0"},
                                             {"--dir"},
                                             {"--ring-from", ",Nobody"},
                                             {"--rings", "0"},
                                             {"--ring-every", "fast"},
                                             {"--cid-form", "round"},
                                             {"--caller-id", "maybe"},
                                             {"--frobnicate"}}) {
    // The good --dir goes in front, so the case {"--dir"} becomes "--dir PATH --dir" and still
    // ends in an option without its value.
    args.insert(args.begin(), {"--dir", dir.path()});
    ModemProcess modem;
    ASSERT_TRUE(modem.Start(args));
    int status = 0;
    waitpid(modem.pid, &status, 0);
    modem.pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args.back();
    EXPECT_EQ(LinkTarget(dir.path() + "/COM1"), "") << args.back();
  }
}

// What telorin-modem prints to its standard output and error, and its exit
// status, for a command line that ends before the link is made.
struct Outcome {
  // Stays -1 when the program could not be started or was ended by a signal.
  int status = -1;
  std::string out, err;
};

Outcome RunToEnd(const std::vector<std::string>& args) {
  Outcome o;
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return o;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  std::vector<std::string> all = {ModemBinary()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write ends closed, the two reads below end as soon as the child exits.
  close(out[1]);
  close(err[1]);
  if (rc == 0) {
    // The streams are read one after the other, standard output to its end first. This suits short
    // messages: a child that filled the error pipe meanwhile would be held up until ReadFor gave
    // up on the first stream.
    o.out = ReadFor(out[0], 5000);
    o.err = ReadFor(err[0], 5000);
    int status = 0;
    waitpid(pid, &status, 0);
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  close(out[0]);
  close(err[0]);
  return o;
}

// Text without a line end comes back whole, as substr then gets npos for its length.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST_F(TelorinModem, VersionAndRefusalsNameWhatIsWrong) {
  const Outcome version = RunToEnd({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "telorin-modem (Telorin) " TELORIN_VERSION "\n");
  EXPECT_EQ(version.err, "");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--frobnicate"}, "telorin-modem: unknown option --frobnicate"},
      {{"--delay", "abc"}, "telorin-modem: --delay takes a number of milliseconds, not \"abc\""},
      {{"--delay"}, "telorin-modem: --delay needs a value: a number of milliseconds"},
      {{"--echo", "yes"}, "telorin-modem: --echo takes on or off, not \"yes\""},
      {{"--pace", "fast"},
       "telorin-modem: --pace takes a line speed in bits per second, not \"fast\""},
      {{"--pace", "0"}, "telorin-modem: --pace takes a line speed in bits per second, not \"0\""},
      {{"--until-pid", "0"}, "telorin-modem: --until-pid takes a process number, not \"0\""},
      {{"--name", "a/b"}, "telorin-modem: --name takes a plain file name, not \"a/b\""},
      {{"--answers", "busy,maybe"}, "telorin-modem: unknown answer \"maybe\" in --answers"},
  };
  for (auto& c : cases) {
    c.args.insert(c.args.begin(), {"--dir", dir.path()});
    const Outcome o = RunToEnd(c.args);
    EXPECT_EQ(o.status, 2) << c.message;
    // The message has to be the first line on standard error; the usage follows it there.
    EXPECT_EQ(FirstLine(o.err), c.message);
    EXPECT_NE(o.err.find("usage: telorin-modem"), std::string::npos) << c.message;
    EXPECT_EQ(LinkTarget(dir.path() + "/COM1"), "") << c.message;
  }
  // The usage names every option, --pace and --version too.
  const Outcome help = RunToEnd({"--help"});
  // Help that was asked for is no error: it goes to standard output with status 0, while a refusal
  // puts the usage on standard error with status 2.
  EXPECT_EQ(help.status, 0);
  for (const char* option :
       {"--pace BAUD", "--reply-delay MS", "--version", "--delay MS", "--echo on|off"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  // Every line fits a terminal; a head too long for the column has its text
  // on the next line, at the column.
  for (std::size_t at = 0, end; at < help.out.size(); at = end + 1) {
    // If the last line has no line end, find gives npos and min brings it back to the size of the
    // text; at then passes the size and the loop ends.
    end = std::min(help.out.find('\n', at), help.out.size());
    EXPECT_LE(end - at, 79u) << help.out.substr(at, end - at);
  }
  EXPECT_NE(help.out.find("  --caller-id both|hash|none\n" + std::string(20, ' ') + "the commands"),
            std::string::npos)
      << help.out;
}

TEST_F(TelorinModem, PaceHandsTheAnswerOverOneByteAWrite) {
  ModemProcess modem;
  ASSERT_TRUE(
      modem.Start({"--dir", dir.path(), "--echo", "off", "--pace", "300", "--reply-delay", "200"}));
  ASSERT_FALSE(modem.Ready().empty());
  int port = OpenPort(dir.path() + "/COM1");
  ASSERT_GE(port, 0);
  SendText(port, "AT\r");
  // At 300 bits per second each byte takes 33 ms: every read gets one.
  std::string got;
  int reads = 0;
  const Clock::time_point start = Clock::now();
  while (got.size() < 6 && MsLeft(start + std::chrono::seconds(5)) > 0) {
    pollfd p{port, POLLIN, 0};
    if (poll(&p, 1, 1000) <= 0) break;
    char buf[64];
    // The buffer could take the whole answer at once, so six reads for six bytes prove that the
    // bytes arrived one by one.
    ssize_t n = read(port, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
    ++reads;
  }
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  EXPECT_EQ(got, "\r\nOK\r\n");
  EXPECT_EQ(reads, 6);
  // Six bytes have five gaps between them: 200 ms of reply delay and 5 * 33 = 165 ms of pacing
  // make at least 365 ms.
  EXPECT_GE(ms, 200 + 5 * 33);
  close(port);
  EXPECT_EQ(modem.Stop(), 0);
}

}  // namespace
}  // namespace telorin::testing

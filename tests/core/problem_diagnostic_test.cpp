// The diagnostic line of a problem screen: what the failure said reaches it,
// once per run, never with a calling-card number, and never a stale text.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/keycodes.h"
#include "screens/problem_screen.h"
#include "support/app.h"

namespace telorin::testing {
namespace {

using namespace telorin::key;
using Lines = std::vector<std::string>;

// Each block starts its own App, so the one line expected in diagnostics belongs to that run
// alone.
TEST(ProblemDiagnostic, EachProblemScreenNamesWhatFailed) {
  {
    App app(false);
    EXPECT_EQ(app.Run(), 1);
    EXPECT_EQ(app.m.diagnostics, Lines{"qd321: cannot open title.dat: No such file or directory"});
  }
  {
    App app(false);
    app.dir.Write(kTitleFile, "short");
    EXPECT_EQ(app.Run(), 1);
    EXPECT_EQ(app.m.diagnostics, Lines{"qd321: title.dat is shorter than the banner"});
  }
  {
    // The memory screen: a list that ends inside its second entry.
    App app;
    app.dir.Write("qd.cnf", DefaultConfigFile());
    // One whole entry followed by a lone name line: the reader meets the end of the file with
    // Bob's entry begun but not complete.
    app.dir.Write("qd.lst", ListFile({"Adam"}) + "Bob\r\n");
    EXPECT_EQ(app.Run(), 1);
    EXPECT_EQ(app.m.diagnostics, Lines{"qd321: the list file ends inside an entry"});
  }
  {
    // After the configuration trap has taken a failure of its own (no
    // "qd.cnf", only a link to nothing), the later failure is the one named.
    App app;
    app.dir.Write("qd.lst", ListFile({"Adam"}));
    ASSERT_EQ(::symlink("gone/qd.cnf", "qd.cnf"), 0);
    // The save follows the link into "gone", a directory that does not exist, so it fails as well.
    // This second failure ends the run.
    app.m.Key(kF1);  // save the configuration screen's values
    EXPECT_EQ(app.Run(), 1);
    ASSERT_EQ(app.m.diagnostics.size(), 1u);
    EXPECT_NE(app.m.diagnostics[0].find("qd.cnf"), std::string::npos) << app.m.diagnostics[0];
    EXPECT_EQ(app.m.diagnostics[0].find("title.dat"), std::string::npos);
  }
}

TEST(ProblemDiagnostic, ANormalEndSaysNothing) {
  App app;
  app.dir.Write("qd.cnf", DefaultConfigFile());
  app.dir.Write("qd.lst", ListFile({"Adam"}));
  app.m.Key(kF3);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_TRUE(app.m.diagnostics.empty());
}

// An empty failure falls back to a text chosen by the problem. Text after a '|' is masked whatever
// the card is: "4711 0815" becomes nine stars, its space included. Control characters turn into
// one space each, so CR LF gives two and 0x7F gives one.
TEST(ProblemDiagnostic, TheLineHidesTheCardNumberAndStaysOneLine) {
  const struct {
    const char* failure;
    const char* line;
  } cases[] = {
      {"", "qd321: files are missing"},
      {"COM1: no OK", "qd321: COM1: no OK"},
      {"dialing ATDT 555-0101|4711 0815", "qd321: dialing ATDT 555-0101|*********"},
      {"cannot open 98765.lst: denied", "qd321: cannot open *****.lst: denied"},
      {"two\r\nlines\x7f", "qd321: two  lines "},
  };
  FakeMachine m;
  Program p(m);
  p.config.settings.creditCardNumber = "98765";
  for (const auto& c : cases) {
    p.lastFailure = c.failure;
    EXPECT_EQ(DiagnosticLine(p, Problem::kMissingFiles), c.line) << c.failure;
  }
  // The A in the card stands for macros[0], so the number to hide is "123" + "98765". Its eight
  // digits become eight stars and the x behind them stays.
  p.config.settings.creditCardNumber = "A98765";
  p.config.macros[0] = "123";
  p.lastFailure = "cannot open 12398765x: denied";
  EXPECT_EQ(DiagnosticLine(p, Problem::kMissingFiles), "qd321: cannot open ********x: denied");
  p.lastFailure = "";
  EXPECT_EQ(DiagnosticLine(p, Problem::kDiskFull), "qd321: the disk is full");
  EXPECT_EQ(DiagnosticLine(p, Problem::kMemory), "qd321: out of memory");
}

// The card is matched as it looks after macros are expanded and characters are dropped, not just
// as typed. "A5432" with "98-76" for A gives "98-765432", and without the dash "98765432", eight
// stars. With "5" ignored, "98765 432" is sent as "9876 432"; its space is masked too, which again
// makes eight.
TEST(ProblemDiagnostic, TheCardIsHiddenInEveryFormTheModemGetsIt) {
  const struct {
    const char* card;
    const char* ignore;
    const char* macroA;
    const char* failure;
    const char* line;
  } cases[] = {
      {"9876-5432", "", "", "after atdt98765432", "qd321: after atdt********"},
      {"(987) 654", "", "", "after atdt987654", "qd321: after atdt******"},
      {"9876-5432", "-", "", "after 98765432", "qd321: after ********"},
      {"98765 432", "5", "", "after 9876 432", "qd321: after ********"},
      {"A5432", "", "98-76", "after atdt98765432", "qd321: after atdt********"},
  };
  FakeMachine m;
  Program p(m);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.card);
    p.config.settings.creditCardNumber = c.card;
    p.config.settings.ignoreNumbers = c.ignore;
    p.config.macros[0] = c.macroA;
    p.lastFailure = c.failure;
    EXPECT_EQ(DiagnosticLine(p, Problem::kMissingFiles), c.line);
  }
}

// Declared ahead because Fails arms Recorded as its trap.
Step Recorded(Program& p);
// What lastFailure held on entry to Recorded and then to Carries, in that order.
std::vector<std::string> seen;

Step Fails(Program& p) {
  p.Arm(Recorded);
  throw Failure("disk gone");
}
Step Carries(Program& p) {
  seen.push_back(p.lastFailure);
  throw ProgramEnd{3};
}
// Returning Carries, not throwing, makes the runner go on to an ordinary next step, where the text
// must be gone.
Step Recorded(Program& p) {
  seen.push_back(p.lastFailure);
  return Carries;
}

// Recorded runs as the trap and sees "disk gone"; Carries runs after it and sees an empty text. A
// failure kept longer could be named on a later problem screen it has nothing to do with.
TEST(ProblemDiagnostic, TheRunnerKeepsTheFailureForTheArmedStepOnly) {
  FakeMachine m;
  Program p(m);
  seen.clear();
  EXPECT_EQ(RunSteps(p, Fails), 3);
  EXPECT_EQ(seen, (Lines{"disk gone", ""}));
}

}  // namespace
}  // namespace telorin::testing

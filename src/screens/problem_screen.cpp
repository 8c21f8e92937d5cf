/*
 * Shows why the program cannot go on, passes a one-line diagnostic to the machine and ends the
 * run. The three step functions at the end differ only in the Problem they give EndWith, which
 * draws the screen, tries to log an unanswered call and throws ProgramEnd. DiagnosticLine masks
 * card numbers before the text leaves the program, so new diagnostic text should go through it
 * too.
 */
#include "screens/problem_screen.h"

#include <array>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "dialer/incoming.h"
#include "dialtext/dial_text.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "program/colours.h"
#include "program/paint.h"
#include "program/state.h"
#include "toolkit/codes.h"

namespace telorin {
namespace {

struct ProblemText {
  // The window height, four more than the number of lines: 4 lines take 8 rows, 5 lines take 9.
  // Change both together.
  int rows;
  std::vector<const char*> lines;
  bool waitForKey;
};

// The texts are static, so the returned reference stays valid. Memory trouble is the fall-through
// case, which gives every path a result.
const ProblemText& TextFor(Problem kind) {
  static const ProblemText kDiskFull{
      8,
      {"PROBLEM!  Your disk is full.  This", "operation cannot be completed at",
       "this time.  Please correct the", "problem and try again.  Press a key."},
      true};
  static const ProblemText kMissing{
      9,
      {"PROBLEM!  You are either in the wrong", "directory, something is wrong with your",
       "disk drive, or some of the files that are", "needed by Telorin are missing.  Please",
       "correct the problem and try again."},
      false};
  static const ProblemText kMemory{
      9,
      {"PROBLEM!  Telorin requires more free", "memory than is currently available on this",
       "computer.  You may need to remove some of the", "programs in memory.  Please correct the",
       "problem and try again."},
      false};
  switch (kind) {
    case Problem::kDiskFull:
      return kDiskFull;
    case Problem::kMissingFiles:
      return kMissing;
    case Problem::kMemory:
      break;
  }
  return kMemory;
}

const char* NameOf(Problem kind) {
  switch (kind) {
    case Problem::kDiskFull:
      return "the disk is full";
    case Problem::kMissingFiles:
      return "files are missing";
    case Problem::kMemory:
      break;
  }
  return "out of memory";
}

void MaskEvery(std::string& text, const std::string& secret) {
  // Needed for the loop below: an empty text is found at every position and `at` would never
  // advance.
  if (secret.empty()) return;
  for (std::size_t at = text.find(secret); at != std::string::npos;
       at = text.find(secret, at + secret.size())) {
    // Replaces character for character, so the length stays the same and the search can go on
    // right behind the stars: "dial 1234#" becomes "dial ****#" for "1234".
    text.replace(at, secret.size(), secret.size(), '*');
  }
}

Step EndWith(Program& p, Problem kind) {
  ProblemScreen(p, kind);
  try {
    LogUnansweredCall(p);
  } catch (const Failure&) {
    // the log cannot be written either: the problem is already shown
  }
  // No Step is ever returned; the return type lets the callers serve as trap targets.
  throw ProgramEnd{1};
}

}  // namespace

void ProblemScreen(Program& p, Problem kind) {
  const ProblemText& t = TextFor(kind);
  WindRez& w = p.tk.wind;
  ClearScreen(p, ColourFor(Purpose::kScreen));
  w.DiscardWindow(slot::kScreen);
  w.OpenWindow(slot::kScreen, "@ Telorin ", kCentred, kCentred, 49, t.rows,
               ColourFor(Purpose::kWarning), border::kDoubleShadowed);
  int row = 2;
  for (const char* line : t.lines) w.WindowPrint(Cp437(line), row++, kCentred);
  p.tk.kb.PlaceCursor(22, 1);
  Diagnose(p, DiagnosticLine(p, kind));
  if (t.waitForKey) p.tk.kb.WaitKey();
}

void Diagnose(Program& p, const std::string& line) {
  try {
    p.machine.Diagnose(line);
  } catch (const std::exception&) {
    // Short of memory for the line: the screen has said it.
  }
}

std::string DiagnosticLine(const Program& p, Problem kind) {
  return DiagnosticLine(p, NameOf(kind));
}

std::string DiagnosticLine(const Program& p, const std::string& fallback) {
  // The recorded failure wins over the general wording, which is used only when that text is
  // empty.
  std::string what = p.lastFailure.empty() ? fallback : p.lastFailure;
  what = MaskCardNumber(std::move(what));
  const Settings& s = p.config.settings;
  for (const std::string& form : CardNumberForms(s, p.config.macros)) MaskEvery(what, form);
  for (char& c : what) {
    // Control characters become blanks, so "a\nb" stays on one line as "a b". The cast matters
    // where char is signed: bytes from 0x80 up would be negative and be blanked too.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) c = ' ';
  }
  return "qd321: " + what;
}

Step DiskFullScreen(Program& p) { return EndWith(p, Problem::kDiskFull); }
Step MissingFilesScreen(Program& p) { return EndWith(p, Problem::kMissingFiles); }
Step MemoryScreen(Program& p) { return EndWith(p, Problem::kMemory); }

}  // namespace telorin

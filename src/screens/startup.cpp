/*
 * Turns the program arguments into a list name and switches, and carries a run from its first
 * screen to its end. StartUp does the one-time work and hands over to ReloadAndShowList, which
 * clears what a call left in Program, loads the settings and the line's country, and passes
 * control to LoadList. A Failure thrown on the way goes to whichever screen was armed last, so
 * each Arm call must come before the work it covers. ExitProgram leaves by an exception instead of
 * returning a next step.
 */
#include "screens/startup.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "dialer/incoming.h"
#include "dialtext/tel_link.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/letters.h"
#include "platform/outside_text.h"
#include "program/colours.h"
#include "program/paint.h"
#include "program/state.h"
#include "screens/config_screen.h"
#include "screens/problem_screen.h"
#include "screens/stores.h"
#include "store/house_conf.h"
#include "store/world_number.h"

namespace telorin {
namespace {

// The command-line switches, each given at most once.
struct Switch {
  char letter;
  bool CommandLine::*flag;
};
constexpr Switch kSwitches[] = {
    {'H', &CommandLine::noHangUp},
    {'C', &CommandLine::callerId},
};

// Sets the switches when `text` (from the first "/", upper case, no trailing
// blanks) is nothing but switches, each "/" and its letter, with or without
// blanks between them; any other text sets none.
void TakeSwitches(const std::string& text, CommandLine& cl) {
  // Switches are gathered here and copied to `cl` only once the whole text has passed, so "/H/X"
  // sets neither.
  CommandLine found;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    if (text[i] != '/' || i + 1 >= text.size()) return;
    const char letter = text[i + 1];
    const Switch* s = std::ranges::find(kSwitches, letter, &Switch::letter);
    // A repeated letter spoils the whole text as an unknown one does: "/C/C" sets nothing.
    if (s == std::end(kSwitches) || found.*(s->flag)) return;
    found.*(s->flag) = true;
    i += 2;
    // Only a blank, another "/" or the end may follow a letter, so "/HC" is refused.
    if (i < text.size() && text[i] != ' ' && text[i] != '/') return;
  }
  for (const Switch& s : kSwitches) cl.*(s.flag) = found.*(s.flag);
}

// telorin.conf's country and prefixes. A file that cannot be read or says
// something wrong leaves the numbers dialled as they stand; it is told once
// (a diagnostic line, and row 25 until a key), unless listening with /C tells
// a bad line itself.
void LoadLineCountry(Program& p) {
  const HouseConfRead read = ReadHouseConf();
  std::string problem = read.problem.value_or("");
  // Cleared first, so a country from an earlier load does not outlive a file that has since gone
  // bad.
  p.lineCountry.reset();
  if (problem.empty()) {
    std::string wrong;
    p.lineCountry = LineCountryOf(read.conf, wrong);
    if (!wrong.empty()) problem = files::ResolveName(kHouseConfFile) + ": " + wrong;
  }
  // The exchange stores the new problem while comparing it with the last one. An unchanged problem
  // stays quiet on later reloads, and a good read stores "", so the same problem is told again if
  // it comes back.
  if (problem == std::exchange(p.houseConfProblem, problem) || problem.empty()) return;
  p.machine.Diagnose("qd321: " + problem + "; numbers are dialled as they stand");
  if (p.listenForCalls && read.problem) return;
  TellOnRow25(p, problem);
}

}  // namespace

// For example, " qd2.lst /h/c" becomes "QD2.LST /H/C", which gives the base name "QD2" and both
// switches. Reading stops at a carriage return or a null byte.
CommandLine ParseCommandTail(const std::string& raw) {
  std::string tail;
  std::size_t i = 0;
  while (i < raw.size() && raw[i] == ' ') ++i;
  for (; i < raw.size() && raw[i] != '\r' && raw[i] != '\0'; ++i) {
    tail.push_back(UpperLetter(raw[i]));
  }
  tail = TrimRight(tail);

  CommandLine cl;
  std::string name = tail;
  std::size_t slash = tail.find('/');
  // The first "/" ends the name even when the switches after it are refused: "LIST/X" still gives
  // "LIST".
  if (slash != std::string::npos) {
    TakeSwitches(tail.substr(slash), cl);
    name = TrimRight(tail.substr(0, slash));
  }
  if (name.empty()) name = "qd";
  std::size_t dot = name.find('.');
  if (dot != std::string::npos) name = name.substr(0, dot);
  if (name.size() > 8) name.resize(8);
  // Trimmed again because the cut to eight characters, or at the dot, can leave a blank at the
  // end.
  cl.listBaseName = TrimRight(name);
  // A name of blanks or dots only leaves nothing; the default stands in.
  if (cl.listBaseName.empty()) cl.listBaseName = "qd";
  return cl;
}

void TakeCommandTail(Program& p, const std::string& tail) {
  CommandLine cl = ParseCommandTail(tail);
  p.ListBaseName = cl.listBaseName;
  p.NoHangUp = cl.noHangUp;
  p.listenForCalls = cl.callerId;
}

std::string JoinArguments(const std::vector<std::string>& args) {
  std::string tail;
  for (const std::string& arg : args) {
    // Compares addresses, not text, so a later argument equal to the first still gets its blank.
    if (&arg != &args.front()) tail += ' ';
    tail += arg;
  }
  return tail;
}

// Each problem returns a new result with no dial text, even if an earlier "--dial" was read well;
// that earlier pair has by then been taken out of `args`.
DialSwitch TakeDialSwitch(std::vector<std::string>& args) {
  DialSwitch found;
  for (std::size_t i = 0; i < args.size();) {
    if (args[i] != "--dial") {
      ++i;
      continue;
    }
    if (i + 1 >= args.size()) return {true, "", "--dial needs a number or a tel: link"};
    if (found.given) return {true, "", "--dial is given more than once"};
    found.given = true;
    const TelLink link = ReadTelLink(CleanOutsideText(args[i + 1], OutsideEncoding::kUtf8));
    if (!link.problem.empty()) return {true, "", "--dial: " + link.problem};
    found.dialText = link.dialText;
    // The index stays put after the erase, since the next argument has moved into its place.
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
               args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
  }
  return found;
}

Step StartUp(Program& p) {
  Toolkit& tk = p.tk;
  tk.wind.InitWindows(1, 1, ColourFor(Purpose::kShadow), MonochromeSwitch(),
                      ColourFor(Purpose::kButtonAccent));
  tk.input.SetInputOptions({});
  p.MarkString.clear();
  p.Arm(MemoryScreen);
  ClearScreen(p, ColourFor(Purpose::kScreen));
  tk.kb.MouseOn(1);
  p.Arm(MissingFilesScreen);
  p.startListing.emplace();
  RemoveLeftoverTemporaries();
  std::string banner = files::ReadAll(kTitleFile);
  // This failure goes to MissingFilesScreen, armed above; a longer file is cut to the banner's
  // size.
  if (banner.size() < kBannerBytes) throw Failure("title.dat is shorter than the banner");
  banner.resize(kBannerBytes);
  p.TitleBanner = std::move(banner);
  return ReloadAndShowList;
}

Step ReloadAndShowList(Program& p) {
  p.Interrupted = false;
  ClearScreen(p, ColourFor(Purpose::kBackground));
  p.tk.kb.SetMousePosition(13, 41);
  p.modemText.clear();
  p.talking = false;
  p.notesStarted = false;
  p.Arm(MissingFilesScreen);
  PaintBackgroundAndBanner(p);
  // LoadSettings throws to its caller's trap when "qd.cnf" is missing or short, so this arming is
  // what leads to the configuration screen. The trap is changed back straight afterwards.
  p.Arm(ConfigScreen);
  LoadSettings(p);
  p.Arm(MissingFilesScreen);
  LoadLineCountry(p);
  return LoadList;
}

Step ExitProgram(Program& p) {
  LogUnansweredCall(p);
  ClearScreen(p, ColourFor(Purpose::kLeaving));
  p.tk.kb.PlaceCursor(22, 1);
  p.machine.Screen().SetCursorShape(CursorShape::kUnderline);
  throw ProgramEnd{0};
}

}  // namespace telorin

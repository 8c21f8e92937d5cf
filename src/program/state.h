// Program-wide state: one object for the whole run, read and changed in place
// by every screen. Tests make as many as they like.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/call_notices.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "program/call_state.h"
#include "program/flow.h"
#include "program/incoming_state.h"
#include "program/save_notices.h"
#include "store/phone_list.h"
#include "store/settings.h"
#include "store/world_number.h"
#include "toolkit/toolkit.h"

namespace telorin {

constexpr int kBannerBytes = 960;
constexpr const char* kTitleFile = "title.dat";

struct Program {
  explicit Program(Machine& m) : machine(m), tk(m) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  Machine& machine;
  Toolkit tk;
  SaveNotices saveNotices{machine, tk};

  // The armed error trap: where the next failure continues.
  Step trap;
  void Arm(Step target) { trap = target; }
  // What the failure that led to the armed step said; empty after a step
  // that ended normally.
  std::string lastFailure;
  // The start-up's one reading of the directory, from the clean-ups to the
  // list's first frame; a failure or a wait for a key ends it first.
  std::optional<files::HeldListing> startListing;

  // From the command line.
  std::string ListBaseName = "qd";
  bool NoHangUp = false;
  bool listenForCalls = false;  // /C: listen for calls at the main list
  std::string dialOnStart;  // a dial text to dial when the main list is first reached

  std::string TitleBanner;  // 960 bytes from "title.dat"

  PhoneList phoneList;
  Config config;
  // The line's country from telorin.conf, read with the settings: numbers
  // in international form are dialled and matched in its terms; none, and
  // they stand as written.
  std::optional<LineCountry> lineCountry;
  std::string houseConfProblem;  // the telorin.conf problem last told, "" when none
  Settings& settings() { return config.settings; }
  DialOptions& options() { return config.options; }

  // The main list.
  int CurrentEntry = 1;
  int cursorRow = 1;
  int hOffset = 1;
  std::string MarkString;
  int LastMarkDialed = 0;
  int ListView = 0;
  bool firstStartHandled = false;  // the options menu opened by itself once

  // ESC left the dial loop and the list was not read again (a reload clears
  // it).
  bool Interrupted = false;

  // The remove and sort screens' pick list: cursor row and horizontal offset,
  // kept from one use to the next.
  int upkeepCursorRow = 1;
  int upkeepOffset = 1;

  // The serial port of the dial loop; closing every file resets it.
  std::unique_ptr<SerialPort> port;

  // The dial loop and call (reset on every reload).
  int tryCounter = 1;
  std::string modemText;
  bool talking = false;
  // Cleared for every call; the notes editor empties the notes the first
  // time it opens during a call (the older term: notes initialised).
  bool notesStarted = false;
  // The note line the editor stopped at, where it opens again (1-based).
  int notesLine = 1;
  CallState call;

  // Incoming calls (/C).
  Listening listen{*this};
  // The desktop's notices of calls; app/main.cpp sets the real backend.
  std::unique_ptr<CallNotices> notices = std::make_unique<NoCallNotices>();

  // The configuration screen's form values.
  std::vector<std::string> formValues;
};

// Closes the dial loop's serial port, which hangs the modem up: the one file
// kept open from one step to the next.
inline void CloseSerialPort(Program& p) { p.port.reset(); }

// The list and log file names of the current list.
inline std::string ListFileName(const Program& p) { return p.ListBaseName + ".lst"; }
inline std::string LogFileName(const Program& p) { return p.ListBaseName + ".log"; }

}  // namespace telorin

#include "dialer/end_call.h"

#include <algorithm>
#include <vector>

#include "dialtext/call_log.h"
#include "platform/clock_text.h"
#include "platform/cp437.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "program/colours.h"
#include "program/paint.h"
#include "program/state.h"
#include "screens/main_list.h"
#include "screens/problem_screen.h"
#include "screens/startup.h"
#include "screens/stores.h"
#include "toolkit/codes.h"

namespace telorin {
namespace {

constexpr Slot kNotesWindow = slot::kScreen;
constexpr int kNotesForm = 1;
constexpr Colour kColour = ColourFor(Purpose::kWindow);
constexpr int kMaxCalls = 32767;
constexpr char kMark = 16;

CallRecord RecordOf(const Program& p) {
  const CallState& c = p.call;
  CallRecord r;
  r.logName = c.logName;
  r.dialText = c.dialText;
  r.startDate = DateText(c.start);
  r.startTime = TimeText(c.start);
  r.callLength = c.callLength;
  // A count of zero logs no notes, whatever text the array still holds.
  r.notes.assign(c.notes.begin(), c.notes.begin() + std::clamp(c.noteLineCount, 0, kNoteLines));
  return r;
}

}  // namespace

int RaisedCallCount(int calls) { return calls >= kMaxCalls ? kMaxCalls : calls + 1; }

void NotesEditor(Program& p, const std::string& title) {
  WindRez& w = p.tk.wind;
  InputWind& in = p.tk.input;
  const TextScreen saved = p.machine.Screen();
  ClearScreen(p, kColour);
  w.DiscardWindow(kNotesWindow);
  in.SetInputOptions({.cursorAtStart = false, .replaceFirst = false});
  w.OpenWindow(kNotesWindow, title, 1, 2, 78, 25, kColour, border::kDoubleTitled);
  in.InitForm(kNotesForm, 25, FormKeys({FormKey::kEsc, FormKey::kF1}), kNoColour);
  p.call.noteLineCount = kNoteLines;
  for (int i = 1; i <= kNoteLines; ++i) {
    in.DefineField(kNotesForm, i, i < kNoteLines ? FieldCode{.autoLeave = true} : FieldCode{},
                   i + 3, 3, 76, ColourFor(Purpose::kField), ColourFor(Purpose::kField),
                   ColourFor(Purpose::kFieldPressed), "");
  }
  if (!p.notesStarted) {
    p.call.notes.fill("");
    p.notesStarted = true;
    p.notesLine = 1;
  }
  std::vector<std::string> values(p.call.notes.begin(), p.call.notes.end());
  int refresh = 0, button = 0;
  LeaveCode key;
  in.EditForm(kNotesForm, p.notesLine, "", refresh, key, values, button);
  std::copy_n(values.begin(), kNoteLines, p.call.notes.begin());
  p.machine.Screen() = saved;
  p.tk.kb.PlaceCursor(1, 1);
  w.SetWindowColour(kColour);
}

void WriteLogRecord(Program& p) { AppendLogRecord(p, RecordOf(p)); }

void AppendLogRecord(Program& p, const CallRecord& record) {
  const std::string log = LogFileName(p);
  p.Arm(MissingFilesScreen);
  // Another program may be making the log at the same moment.
  files::SaveLock lock;
  if (!files::Exists(log)) files::Replace(log, CallLogHeader());
  // A failed append leaves the log as it was and goes back to the list.
  p.Arm(MainListScreen);
  // A record cut short by a kill gets its line end.
  files::AppendAfterLastLine(log, CallLogRecord(record));
}

Step EndCall(Program& p) {
  CloseSerialPort(p);
  if (DialOptionOn(p.options().useNoteTaking)) {
    NotesEditor(
        p, "@Type any notes.  Press F1 to save/end call.  Call's length was: " + p.call.callLength);
  } else {
    p.call.noteLineCount = 0;
    p.call.notes[0].clear();
  }
  WriteLogRecord(p);
  p.Arm(MissingFilesScreen);
  p.tk.wind.PutText(25, 23, Cp437("│ Saving log... │"), kColour);
  p.tk.kb.PlaceCursor(1, 1);
  p.tk.kb.HideCursor();
  const int index = p.call.entryIndex;
  if (!SaveCallCount(p, index)) {
    ReportEntryGone(p);
  } else if (index >= 1 && index <= p.phoneList.count()) {
    // The list in memory stays the one the marks were made on.
    PhoneEntry& e = p.phoneList.entries[static_cast<std::size_t>(index - 1)];
    e.calls = RaisedCallCount(e.calls);
  }
  // Only a call to a marked entry clears its mark and goes on with the marks;
  // a manual or incoming call returns to the list.
  const auto last = static_cast<std::size_t>(p.LastMarkDialed);
  if (last == 0) return ReloadAndShowList;
  if (last <= p.MarkString.size()) p.MarkString[last - 1] = ' ';
  if (p.MarkString.find(kMark) != std::string::npos) return DialChosenEntry;
  return ReloadAndShowList;
}

}  // namespace telorin

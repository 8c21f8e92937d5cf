/*
 * Asks for the base name of a new telephone list and makes it the current one. MakeList has two
 * loops: the inner one repeats until a usable name is typed, the outer one starts afresh when the
 * user wants a different name after the warning about an existing file. No list is written here:
 * the named file is deleted under the save lock, and ReloadAndShowList takes over with the new
 * ListBaseName.
 */
#include "screens/make_list.h"

#include <string>

#include "filecmd/filecmd.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/letters.h"
#include "program/colours.h"
#include "program/paint.h"
#include "program/state.h"
#include "screens/startup.h"
#include "toolkit/codes.h"

namespace telorin {
namespace {

constexpr Slot kWindow = slot::kPanel;

constexpr const char* kDirections[] = {
    "Type the name of the NEW",
    "file you want to create.",
    "Don't include an extension",
    "(.LST).  Then press ENTER.",
};

// Called again for each new attempt, because AskAboutExisting has cleared this window and printed
// its warning there.
void DrawNameWindow(Program& p) {
  WindRez& w = p.tk.wind;
  p.MarkString.clear();
  w.DiscardWindow(kWindow);
  BackgroundFill(p, 9, 44, 24, 80);
  w.DiscardWindow(kWindow);
  w.OpenWindow(kWindow, "@ Create a list ", 9, 49, 29, 7, ColourFor(Purpose::kMenuFrame),
               border::kDoubleShadowed);
  w.SetWindowColour(ColourFor(Purpose::kMenuText));
  int row = 1;
  for (const char* line : kDirections) w.WindowPrint(line, row++, 2);
}

// A name the file layer must not take: wildcards, or a directory separator.
bool Refused(const std::string& name) { return name.find_first_of("*?/") != std::string::npos; }

enum class Reply { kGiveUp, kOtherName, kReplace };

// Warns that `fileName` exists and asks whether to use a different name.
Reply AskAboutExisting(Program& p, const std::string& fileName) {
  WindRez& w = p.tk.wind;
  InputWind& in = p.tk.input;
  w.ClearWindow();
  p.machine.Beep();
  w.SetWindowColour(ColourFor(Purpose::kCaution));
  w.WindowPrint("CAUTION!", 1, kCentred);
  w.WindowPrint(Cp437("────────"), 2, kCentred);
  w.SetWindowColour(ColourFor(Purpose::kMenuText));
  w.WindowPrint(fileName + " already", 3, kCentred);
  w.WindowPrint("exists.  Do you want to", 4, 2);
  w.WindowPrint("use a different name?", 5, 2);
  // "Y" is preset, so ENTER alone asks for another name and the file is replaced only after a
  // deliberate "N".
  std::string reply = "Y";
  LeaveCode key;
  in.SetInputOptions({});
  in.SetInputKeys(FormKeys({FormKey::kEsc}), "YN");
  in.InputBox("", BoxCode(BoxField::kUpper), 14, 73, 1, ColourFor(Purpose::kField),
              ColourFor(Purpose::kField), reply, key, 0, border::kNone);
  in.CloseInputBox(0);
  if (key == leave::kEsc || reply.empty()) return Reply::kGiveUp;
  // Whatever is not "Y" means replace, so this line depends on the "YN" key set given above.
  return reply == "Y" ? Reply::kOtherName : Reply::kReplace;
}

}  // namespace

Step MakeList(Program& p) {
  InputWind& in = p.tk.input;
  for (;;) {
    DrawNameWindow(p);
    std::string answer;
    std::string name;
    for (;;) {
      LeaveCode key;
      in.SetInputOptions({});
      in.SetInputKeys("", "");
      in.InputBox("", BoxCode(BoxField::kUpper), 14, 59, 8, ColourFor(Purpose::kWindow),
                  ColourFor(Purpose::kWindow), answer, key, 0, border::kNone);
      in.CloseInputBox(0);
      if (key == leave::kEsc || answer.empty()) return ReloadAndShowList;
      name = answer;
      // The name ends at its first dot: "WORK.LST" becomes "WORK". A dot in first place leaves no
      // name, so it beeps and gives up.
      if (std::size_t dot = name.find('.'); dot != std::string::npos) {
        if (dot == 0) {
          p.machine.Beep();
          return ReloadAndShowList;
        }
        name.resize(dot);
      }
      name = TrimRight(name);
      if (name.empty()) return ReloadAndShowList;
      if (!Refused(name)) break;
      p.machine.Beep();
      // The refused name goes back into the box, cut and trimmed, for the user to correct.
      answer = name;
    }
    // ListBaseName is changed before the existence check, so the old value is needed to undo that
    // when the user does not replace the file.
    const std::string kept = p.ListBaseName;
    p.ListBaseName = name;
    const std::string fileName = name + ".LST";
    if (files::Exists(fileName)) {
      Reply reply = AskAboutExisting(p, fileName);
      if (reply != Reply::kReplace) {
        // Giving up, or asking again: the list in use stays the current one.
        p.ListBaseName = kept;
        if (reply == Reply::kGiveUp) return ReloadAndShowList;
        // Back to the outer loop, which redraws the window and starts with an empty answer.
        continue;
      }
    }
    p.tk.kb.PlaceCursor(1, 1);
    {
      // The block ends the lock's life right after the deletion, before the next step starts.
      files::SaveLock lock;  // not while another program saves
      filecmd::DeleteFile(fileName);
    }
    return ReloadAndShowList;
  }
}

}  // namespace telorin

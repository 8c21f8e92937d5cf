// The pick list on the screen: its page, header, scroll bars, buttons and
// info line, drawn from the model into the active window.
#pragma once

#include <string>
#include <vector>

#include "toolkit/scroll.h"
#include "toolkit/scroll_model.h"
#include "toolkit/wind_rez.h"

namespace telorin {

// The window a pick list runs in, and what it shows around the entries.
struct PickFrame {
  int top = 0, left = 0;  // screen row and column of the frame's top left corner
  int width = 0, rows = 0;
  bool titleArea = false;           // the header shows above the frame
  bool vBar = false, hBar = false;  // scroll bars
  PickButtons buttons = PickButtons::kNone;
  int okCol = 0, cancelCol = 0;  // first frame column of each button, 0 = none
};

// The colours of a run.
struct PickLook {
  int normal = 7;
  int swapped = 0x70;  // the bar: `normal` with ink and paper swapped
  int mark = 0;        // marks' ink; 0 = the line's colour
  int hot = 0;         // hot letters' ink; 0 = none
  bool mono = false;
  bool barShown = true;  // the bar's entry is highlighted
};

// Where the buttons sit: centred on the frame's bottom row.
void PlaceButtons(PickFrame& frame);

class PickDrawer {
 public:
  PickDrawer(WindRez& wind, const PickModel& model, const PickFrame& frame, const PickLook& look,
             const std::string& header, const PickInfo& info)
      : wind_(wind), model_(model), frame_(frame), look_(look), header_(header), info_(info) {}

  void DrawPage();
  void DrawLine(int i, bool highlight);
  void DrawLine(int i) { DrawLine(i, i == model_.Current() && look_.barShown); }
  void DrawBars();
  void DrawButtons();
  // The info line: `note` when there is one, else the bar's entry's info text.
  void ShowInfo(const std::string& note);
  // Draws what the model changed; the info line follows a moved bar.
  void Redraw(const PickRedraw& change, const std::string& note);

 private:
  void DrawHeader();
  void PutFrameCell(int row, int col, char ch);
  void UpdateThumbs();

  WindRez& wind_;
  const PickModel& model_;
  const PickFrame& frame_;
  const PickLook look_;
  const std::string& header_;
  const PickInfo& info_;
  int vThumbShown_ = 0, hThumbShown_ = 0;
};

}  // namespace telorin

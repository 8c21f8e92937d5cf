// The scrolling pick list.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine.h"
#include "toolkit/codes.h"
#include "toolkit/kb.h"
#include "toolkit/wind_rez.h"

namespace telorin {

// What ends a PickList: the key of its outcome.
class PickEnd : public CodeNumber<PickEnd> {
 public:
  constexpr explicit PickEnd(int code) : CodeNumber(code) {}
};
namespace pick {
inline constexpr PickEnd kDrawn{0};                               // mode V: the list was only drawn
inline constexpr PickEnd kF1{1}, kF2{2}, kF3{3}, kF4{4}, kF5{5};  // function keys (letters 1-0)
inline constexpr PickEnd kF6{6}, kF7{7}, kF8{8}, kF9{9}, kF10{10};
inline constexpr PickEnd kEnter{13};     // ENTER (R) or a mouse pick (M)
inline constexpr PickEnd kEsc{27};       // ESC (E)
inline constexpr PickEnd kIns{40};       // Ins (I)
inline constexpr PickEnd kDel{45};       // Del (D)
inline constexpr PickEnd kBack{14};      // Shift-TAB (T), or Left (A)
inline constexpr PickEnd kForward{15};   // TAB (T), or Right (A)
inline constexpr PickEnd kOutside{200};  // a click outside the window (O)
inline constexpr PickEnd kWoken{210};    // the wake-up check said so (SetPickWake)
// Edge mode (X): keys that would leave the page.
inline constexpr PickEnd kEdgePgUp{11}, kEdgePgDn{12}, kEdgeUp{16}, kEdgeDown{19};
inline constexpr PickEnd kEdgeHome{30}, kEdgeEnd{35};
inline constexpr PickEnd kEdgeMark{50}, kEdgeUnmark{55};  // with marking (M)
}  // namespace pick

// Options for the next PickList only.
struct PickOptions {
  std::string keys{};   // ending-key letters (PickKeys); "" = ENTER and ESC
  std::string marks{};  // the marks to start with, one a line
  Colour markColour = kNoColour;
  bool pageDrawn = false;  // the page stands drawn already
};

// Where a list stands, 1-based: the current entry, the bar's row in the
// window and the first column shown. The caller keeps it between runs.
struct PickPlace {
  int current = 1;
  int cursorRow = 1;
  int offset = 1;
};

enum class PickButtons : int { kNone = 0, kOk = 1, kOkCancel = 2 };

// How one PickList runs.
struct PickRequest {
  PickModes modes{};
  PickPlace place{};
  Colour hotColour = kNoColour;  // the hot letters' ink, none: no hot letters
  bool scrollBars = true;
  PickButtons buttons = PickButtons::kNone;
};

// How a PickList ended: the key, where the list stood, and with marking the
// marks ("" when none is set).
struct PickOutcome {
  PickEnd key;
  PickPlace place;
  std::string marks;
};

// The info line's text of each entry: texts given up front (entry i's is
// texts[i - 1], none past the end), or made for an entry when it is shown.
class PickInfo {
 public:
  PickInfo() = default;
  // The texts must outlive the pick list.
  PickInfo(const std::vector<std::string>& texts)  // NOLINT(google-explicit-constructor)
      : texts_(&texts) {}
  explicit PickInfo(std::function<std::string(int entry)> make) : make_(std::move(make)) {}

  std::string For(int entry) const;

 private:
  const std::vector<std::string>* texts_ = nullptr;
  std::function<std::string(int)> make_;
};

// Something besides the keys and the mouse that may end the next PickList:
// `check` is asked before every wait (and once the page is drawn) and ends
// the list with pick::kWoken when it returns true; `due` (none: no deadline)
// is when the list looks again without new input. `note`, asked at the start,
// after every check and after every key, hands over a text for the info line
// ("" for none), which stands there in place of the entry's info text until
// the next key.
struct PickWake {
  std::function<bool()> check;
  std::function<Millis()> due;
  std::function<std::string()> note;
};

class Scroll {
 public:
  Scroll(Machine& machine, Kb& kb, WindRez& wind) : m_(machine), kb_(kb), wind_(wind) {}

  // Options for the next PickList only; ending-key letters from
  // "1234567890ERDIXTMOAC".
  void SetPickOptions(PickOptions options) { options_ = std::move(options); }
  // For the next PickList only.
  void SetPickWake(PickWake wake) { wake_ = std::move(wake); }

  // Shows lines[0..count-1] (entry i is lines[i-1]) in the active window and
  // runs until an enabled key ends the list; returns that key (pick::k...),
  // where the list stood and, with marking, the marks. With plain lines the
  // lines are data shown as they stand: no "@" hot-letter sign and no "-"
  // divider; the hot letter is the first, and a long line is cut to the window.
  // The lines are the list's own for the run (move them in).
  PickOutcome PickList(std::vector<std::string> lines, const PickInfo& info,
                       const std::string& header, int count, const PickRequest& request);

 private:
  Machine& m_;
  Kb& kb_;
  WindRez& wind_;
  PickOptions options_;
  PickWake wake_;
};

}  // namespace telorin

#include "screens/sort_list.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keycodes.h"
#include "platform/letters.h"
#include "program/colours.h"
#include "program/paint.h"
#include "program/state.h"
#include "screens/main_list.h"
#include "screens/problem_screen.h"
#include "screens/screen_keys.h"
#include "screens/startup.h"
#include "screens/stores.h"
#include "toolkit/codes.h"
#include "toolkit/scroll.h"

namespace telorin {
namespace {

constexpr Slot kWindow = slot::kPanel;
constexpr const char* kScratchFile = "mardow.tmp";
constexpr int kUsedCalls = -9;

constexpr const char* kOrderLines[] = {
    "Name - Ascending Order",    "Name - Descending Order", "Number - Ascending Order",
    "Number - Descending Order", "Calls - Ascending Order", "Calls - Descending Order",
};

bool Ascending(SortOrder order) { return static_cast<int>(order) % 2 == 1; }

// Text keys compare on unsigned byte values; a prefix is the smaller.
int CompareText(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// One pass's search for the best unused key. Text keys are held with "" as
// the used value, call counts with -9.
class Passes {
 public:
  Passes(const PhoneList& list, SortOrder order)
      : order_(order),
        textKeys_(order != SortOrder::kCallsAscending && order != SortOrder::kCallsDescending) {
    for (const PhoneEntry& e : list.entries) {
      switch (order) {
        case SortOrder::kNameAscending:
        case SortOrder::kNameDescending:
          text_.push_back(LowerLetters(e.name));
          break;
        case SortOrder::kNumberAscending:
        case SortOrder::kNumberDescending:
          text_.push_back(e.number);
          break;
        case SortOrder::kCallsAscending:
        case SortOrder::kCallsDescending:
          calls_.push_back(e.calls);
          break;
      }
    }
  }

  bool TextKeys() const { return textKeys_; }

  // Starts a pass: the order's start value, nothing chosen.
  void Start() {
    chosen_.reset();
    const bool up = Ascending(order_);
    const bool name = order_ == SortOrder::kNameAscending || order_ == SortOrder::kNameDescending;
    bestText_ = std::string(name ? 36 : 100, up ? '\xFF' : '\0');
    bestCalls_ = up ? 32767 : kUsedCalls;
  }

  // Looks at entry i (0-based) during a pass.
  void Examine(std::size_t i) {
    const bool up = Ascending(order_);
    if (TextKeys()) {
      if (text_[i].empty()) return;
      int c = CompareText(text_[i], bestText_);
      if (up ? c < 0 : c > 0) {
        bestText_ = text_[i];
        chosen_ = i;
      }
    } else {
      if (calls_[i] == kUsedCalls) return;
      if (up ? calls_[i] < bestCalls_ : calls_[i] > bestCalls_) {
        bestCalls_ = calls_[i];
        chosen_ = i;
      }
    }
  }

  std::optional<std::size_t> Chosen() const { return chosen_; }

  void MarkUsed(std::size_t i) {
    if (TextKeys()) {
      text_[i].clear();
    } else {
      calls_[i] = kUsedCalls;
    }
  }

 private:
  SortOrder order_;
  bool textKeys_;
  std::vector<std::string> text_;
  std::vector<int> calls_;
  std::string bestText_;
  int bestCalls_ = 0;
  std::optional<std::size_t> chosen_;
};

// Runs the passes, calling `poll` after every entry examined (false abandons)
// and `counted` with the entries left after each pass.
template <typename Poll, typename Counted>
std::vector<int> RunPasses(const PhoneList& list, SortOrder order, Poll poll, Counted counted,
                           bool& abandoned) {
  abandoned = false;
  std::vector<int> written;
  Passes passes(list, order);
  const int count = list.count();
  for (int pass = 1; pass <= count; ++pass) {
    passes.Start();
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
      passes.Examine(i);
      if (!poll()) {
        abandoned = true;
        return written;
      }
    }
    counted(count - pass);
    std::optional<std::size_t> chosen = passes.Chosen();
    if (!chosen) {
      abandoned = true;
      return written;
    }
    written.push_back(static_cast<int>(*chosen));
    passes.MarkUsed(*chosen);
  }
  return written;
}

PhoneList InOrder(const PhoneList& list, const std::vector<int>& order) {
  PhoneList out;
  for (int i : order) out.entries.push_back(list.entries[static_cast<std::size_t>(i)]);
  return out;
}

constexpr auto kOrderKeys = MenuKeys("ESC=exit", CaptionPlace::kFoot);

// Returns the chosen order, or nothing for ESC.
std::optional<SortOrder> ChooseOrder(Program& p) {
  WindRez& w = p.tk.wind;
  w.DiscardWindow(kWindow);
  BackgroundFill(p, 9, 44, 24, 80);
  w.DiscardWindow(kWindow);
  w.OpenWindow(kWindow, "@ Sort telephone list ", 15, 49, 29, 8, ColourFor(Purpose::kMenuFrame),
               border::kDoubleShadowed);
  w.WindowPrint(Captions(kOrderKeys, CaptionPlace::kFoot, "  ", " ", " "), 5, kCentred);
  p.tk.kb.FlushKeyboard();
  std::vector<std::string> lines(std::begin(kOrderLines), std::end(kOrderLines));
  w.SetWindowColour(ColourFor(Purpose::kMenuText));
  p.tk.scroll.SetPickOptions({.keys = KeyLetters(kOrderKeys)});
  const PickOutcome picked = p.tk.scroll.PickList(
      std::move(lines), {}, "", 6, {.place = {1, p.upkeepCursorRow, p.upkeepOffset}, .scrollBars = false});
  const int current = picked.place.current;
  p.upkeepCursorRow = picked.place.cursorRow;
  p.upkeepOffset = picked.place.offset;
  if (ActionFor(kOrderKeys, picked.key) != MenuAction::kPick || current < 1 || current > 6)
    return std::nullopt;
  return static_cast<SortOrder>(current);
}

// Sorts the list file as it is now (another program may have changed it
// since it was read), keeping it as ".old"; each file is replaced whole or
// not at all. A fresh list that cannot be sorted in the order is left alone.
void ReplaceListFile(Program& p, SortOrder order) {
  SaveSortedList(p, [order](PhoneList& fresh) {
    const std::vector<int> written = SortedOrder(fresh, order);
    if (static_cast<int>(written.size()) != fresh.count()) return false;
    PhoneList sorted = InOrder(fresh, written);
    sorted.unloaded = std::move(fresh.unloaded);
    fresh = std::move(sorted);
    return true;
  });
  files::Remove(kScratchFile);
}

}  // namespace

std::vector<int> SortedOrder(const PhoneList& list, SortOrder order) {
  bool abandoned = false;
  return RunPasses(
      list, order, [] { return true; }, [](int) {}, abandoned);
}

Step SortList(Program& p) {
  p.MarkString.clear();
  std::optional<SortOrder> order = ChooseOrder(p);
  if (!order) return ReturnToMainList;

  WindRez& w = p.tk.wind;
  w.SetWindowColour(ColourFor(Purpose::kMenuFrame));
  w.WindowPrint(Cp437("════ Please wait:     ════"), 7, 2);
  p.Arm(MissingFilesScreen);
  files::Replace(kScratchFile, "", files::Access::kKeep);
  p.Arm(DiskFullScreen);
  p.CurrentEntry = 1;
  p.cursorRow = 1;

  bool abandoned = false;
  std::vector<int> written = RunPasses(
      p.phoneList, *order, [&p] { return p.tk.kb.ReadKey() != key::kEsc; },
      [&](int left) {
        std::string count(1, ' ');
        count += std::to_string(left);
        count += ' ';
        w.WindowPrint(count, 7, 19);
        // Shows the countdown and takes in what was typed, without waiting.
        p.machine.Idle(p.machine.MonotonicMs());
      },
      abandoned);
  PhoneList sorted = InOrder(p.phoneList, written);
  if (abandoned) {
    // What the passes wrote stays in the scratch file; the list is untouched.
    files::Replace(kScratchFile, FormatList(sorted), files::Access::kKeep);
    return ReloadAndShowList;
  }
  w.SetWindowColour(ColourFor(Purpose::kMenuFrame));
  w.WindowPrint(Cp437("══════ Saving list ══════"), 7, 2);
  p.tk.kb.PlaceCursor(1, 1);
  p.tk.kb.HideCursor();
  ReplaceListFile(p, *order);
  p.Arm(MissingFilesScreen);
  return ReloadAndShowList;
}

}  // namespace telorin

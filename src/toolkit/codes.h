// Names for the toolkit's numeric and letter codes. Each kind of code is a
// type of its own that the toolkit's interface takes, so one kind cannot be
// passed for another; the number inside is read with code() (or number()),
// and a bare number becomes a code only through an explicit constructor.
// tests/windrez/codes_test.cpp pins every value.
#pragma once

#include <compare>
#include <initializer_list>
#include <optional>
#include <string>

namespace telorin {

// A number that stands for one kind of code only: Kind is the code's own type,
// so codes of two kinds neither compare nor convert.
template <typename Kind>
class CodeNumber {
 public:
  constexpr explicit CodeNumber(int code) : code_(code) {}
  constexpr int code() const { return code_; }
  constexpr auto operator<=>(const CodeNumber&) const = default;

 private:
  int code_;
};

// A colour attribute: ink in the low four bits, paper in the next three.
// clang-format off
enum class Ink : int {
  kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5, kBrown = 6, kGrey = 7,
  kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10, kLightCyan = 11, kLightRed = 12,
  kLightMagenta = 13, kYellow = 14, kWhite = 15
};
// clang-format on
enum class Paper : int { kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kGrey = 7 };

class Colour : public CodeNumber<Colour> {
 public:
  constexpr Colour(Ink ink, Paper paper, bool blinking = false)
      : CodeNumber(static_cast<int>(ink) | static_cast<int>(paper) << 4 | (blinking ? 0x80 : 0)) {}
  // An attribute by its number (one read from a file, or a test's bad value).
  constexpr explicit Colour(int code) : CodeNumber(code) {}
};

// The house palette.
namespace palette {
inline constexpr Colour kGreyOnBlack{Ink::kGrey, Paper::kBlack};                // 0x07
inline constexpr Colour kYellowOnBlack{Ink::kYellow, Paper::kBlack};            // 0x0E
inline constexpr Colour kWhiteOnBlack{Ink::kWhite, Paper::kBlack};              // 0x0F
inline constexpr Colour kYellowOnBlue{Ink::kYellow, Paper::kBlue};              // 0x1E
inline constexpr Colour kWhiteOnBlue{Ink::kWhite, Paper::kBlue};                // 0x1F
inline constexpr Colour kWhiteOnRed{Ink::kWhite, Paper::kRed};                  // 0x4F
inline constexpr Colour kBlackOnGrey{Ink::kBlack, Paper::kGrey};                // 0x70
inline constexpr Colour kBlueOnGrey{Ink::kBlue, Paper::kGrey};                  // 0x71
inline constexpr Colour kWhiteOnGrey{Ink::kWhite, Paper::kGrey};                // 0x7F
inline constexpr Colour kBlackOnGreyBlinking{Ink::kBlack, Paper::kGrey, true};  // 0xF0
}  // namespace palette

// Where a colour is optional (a hot letter's, a mark's): none.
inline constexpr Colour kNoColour{0};

// A window's border: its frame, the corner its shadow falls to, and whether a
// divider under the first row sets off a title area.
enum class Frame : int { kNone = 0, kSingle = 1, kDouble = 2 };
enum class Shadow : int {
  kNone = 0,
  kBelowRight = 1,
  kBelowLeft = 2,
  kAboveLeft = 3,
  kAboveRight = 4
};
enum class TitleArea : int { kNo = 0, kYes = 1 };

class Border : public CodeNumber<Border> {
 public:
  constexpr Border(Frame frame, Shadow shadow = Shadow::kNone, TitleArea title = TitleArea::kNo)
      : CodeNumber(static_cast<int>(title) * 100 + static_cast<int>(shadow) * 10 +
                   static_cast<int>(frame)) {}
  // A border by its number: title area * 100 + shadow * 10 + frame.
  constexpr explicit Border(int code) : CodeNumber(code) {}
};

namespace border {
inline constexpr Border kNone{Frame::kNone};                                            // 0
inline constexpr Border kDouble{Frame::kDouble};                                        // 2
inline constexpr Border kSingleShadowed{Frame::kSingle, Shadow::kBelowRight};           // 11
inline constexpr Border kDoubleShadowed{Frame::kDouble, Shadow::kBelowRight};           // 12
inline constexpr Border kSingleTitled{Frame::kSingle, Shadow::kNone, TitleArea::kYes};  // 101
inline constexpr Border kDoubleTitled{Frame::kDouble, Shadow::kNone, TitleArea::kYes};  // 102
inline constexpr Border kDoubleTitledShadowed{Frame::kDouble, Shadow::kBelowRight,
                                              TitleArea::kYes};  // 112
}  // namespace border

// A divider or box line inside a window.
enum class Line : int { kBlank = 0, kSingle = 1, kDouble = 2 };
namespace line {
inline constexpr Line kBlank = Line::kBlank, kSingle = Line::kSingle, kDouble = Line::kDouble;
}  // namespace line

// A window's top or left (and a text's column) of 100 centres it.
inline constexpr int kCentred = 100;

// The program's window slots (1 to 20), by the layer they take.
class Slot : public CodeNumber<Slot> {
 public:
  constexpr explicit Slot(int number) : CodeNumber(number) {}
  constexpr int number() const { return code(); }
};
namespace slot {
inline constexpr Slot kScreen{1};  // a screen of its own: problems, configuration, macros, notes
inline constexpr Slot kList{2};    // the list window and the editors over it
inline constexpr Slot kPanel{3};   // beside or over the list: options, menus, dialing, calls
inline constexpr Slot kCaller{4};  // over the list and the panel: a call coming in
}  // namespace slot

// What a field's type is, what it does when full, and what ends it.
// clang-format off
enum class FieldType : int {
  kWholeNumber = 0, kDate = 8, kText = 7, kUpper = 17, kLower = 27, kRaw = 30, kRawZeros = 40
};
// clang-format on
// kEndingFlagged is an ending field whose code also sets the form's second
// ending flag (code + 20000); it ends the form as kEnding does.
enum class FieldEnd : int { kNone = 0, kEnding = 1, kEndingFlagged = 2, kButton = 3 };

struct FieldCode {
  FieldType type = FieldType::kText;
  bool autoLeave = false;
  bool protectedField = false;
  FieldEnd end = FieldEnd::kNone;
  // A code given by its number (the toolkit's checks of unknown codes); the
  // members above are then not used.
  std::optional<int> number{};

  static constexpr FieldCode FromCode(int code) {
    FieldCode f;
    f.number = code;
    return f;
  }
  constexpr int code() const {
    if (number) return *number;
    return static_cast<int>(end) * 10000 + (autoLeave ? 1000 : 0) + (protectedField ? 100 : 0) +
           static_cast<int>(type);
  }
};

// How a form field, a form or an input box was left, and the pick list's
// ending keys (pick::k... name the pick list's own).
class LeaveCode : public CodeNumber<LeaveCode> {
 public:
  constexpr LeaveCode() : CodeNumber(0) {}  // none yet
  constexpr explicit LeaveCode(int code) : CodeNumber(code) {}
};
namespace leave {
inline constexpr LeaveCode kF1{1}, kF2{2}, kF3{3}, kF4{4}, kF5{5}, kF6{6}, kF7{7}, kF8{8}, kF9{9},
    kF10{10};
inline constexpr LeaveCode kPgUp{11}, kPgDn{12};
inline constexpr LeaveCode kEnter{13};
inline constexpr LeaveCode kBackTab{14}, kTab{15};  // Shift-TAB, TAB
inline constexpr LeaveCode kUp{16}, kHome{17}, kEnd{18}, kDown{19};
inline constexpr LeaveCode kFull{20};  // an auto-leave field filled up
inline constexpr LeaveCode kEsc{27};
inline constexpr LeaveCode kOutside{200};  // a click outside every field
// Function key n (1-10).
constexpr LeaveCode FunctionKey(int n) { return LeaveCode{n}; }
}  // namespace leave

// Letter strings: the keys that end a pick list, a form or an input box.
// clang-format off
enum class PickKey : char {
  kF1 = '1', kF2 = '2', kF3 = '3', kF4 = '4', kF5 = '5', kF6 = '6', kF7 = '7', kF8 = '8',
  kF9 = '9', kF10 = '0', kEsc = 'E', kEnter = 'R', kDel = 'D', kIns = 'I', kEdge = 'X',
  kTab = 'T', kMouse = 'M', kOutside = 'O', kArrows = 'A', kDoubleClick = 'C'
};
enum class FormKey : char {
  kF1 = '1', kF2 = '2', kF3 = '3', kF4 = '4', kF5 = '5', kF6 = '6', kF7 = '7', kF8 = '8',
  kF9 = '9', kF10 = '0', kPgUp = 'U', kPgDn = 'D', kEsc = 'E', kOutside = 'O'
};
// clang-format on
// Pick-list modes: a hot letter picks its entry, marking with the space bar,
// a pointer in the mark column follows the bar, browsing (no bar; the arrows
// page at the edges), drawing the page only, the bar taken off on leaving,
// and lines shown as they stand (no markup), cut to the window.
enum class PickMode : char {
  kLetterPicks = 'A',
  kMarking = 'M',
  kPointer = 'S',
  kBrowse = 'L',
  kDrawOnly = 'V',
  kUnlitOnLeaving = 'N',
  kPlain = 'P'
};
// The kind of an input box's field.
enum class BoxField : char { kAny = 'A', kUpper = 'U' };

template <typename Letter>
std::string Letters(std::initializer_list<Letter> letters) {
  std::string s;
  for (Letter l : letters) s += static_cast<char>(l);
  return s;
}
inline std::string PickKeys(std::initializer_list<PickKey> keys) { return Letters(keys); }
inline std::string FormKeys(std::initializer_list<FormKey> keys) { return Letters(keys); }
inline std::string BoxCode(BoxField f) { return std::string(1, static_cast<char>(f)); }

// The modes of one pick list.
class PickModes {
 public:
  PickModes() = default;
  PickModes(std::initializer_list<PickMode> modes) : letters_(Letters(modes)) {}
  void Add(PickMode mode) { letters_ += static_cast<char>(mode); }
  bool Has(PickMode mode) const {
    return letters_.find(static_cast<char>(mode)) != std::string::npos;
  }
  const std::string& letters() const { return letters_; }

 private:
  std::string letters_;
};

}  // namespace telorin

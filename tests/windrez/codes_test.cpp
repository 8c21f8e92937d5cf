// Every name of toolkit/codes.h against the integer or letters it stands for.
#include "toolkit/codes.h"

#include <gtest/gtest.h>

namespace telorin {
namespace {

// The number inside each kind of code, read through its accessor.
int NumberOf(Colour c) { return c.code(); }
int NumberOf(Border b) { return b.code(); }
// A scoped value with no accessor, so its number comes from a cast.
int NumberOf(Line l) { return static_cast<int>(l); }
int NumberOf(Slot s) { return s.number(); }
int NumberOf(FieldCode f) { return f.code(); }
int NumberOf(LeaveCode l) { return l.code(); }
// Lets names that are plain integers go through the same Pin constructor. It has to stand above
// Pin: an int has no namespace of its own to search when the template is instantiated.
int NumberOf(int n) { return n; }

// Turns a code of any kind into an int while it is being built, so that different types fit in one
// array. A new kind of code needs its own NumberOf overload above, or its row will not compile.
struct Pin {
  template <typename Code>
  Pin(const char* n, Code code, int w) : name(n), value(NumberOf(code)), want(w) {}
  // Points at the caller's text without copying it; the rows pass string literals, which outlive
  // the table.
  const char* name;
  int value;
  int want;
};

// Pins sums as well as single names. A colour holds its background in the high hex digit and its
// foreground in the low one, so 0x1E is yellow on blue, and blinking adds 0x80 to 0x70. A border
// adds frame, shadow and title: double 2, above right 40 and title 100 give 142.
TEST(ToolkitCodes, EachNameHasItsValue) {
  // Field codes add up by decimal place: the type gives the lowest two digits, protected adds 100,
  // auto-leave 1000 and the kind of end 10000 to 30000. Upper, protected, auto-leave and button
  // give 17 + 100 + 1000 + 30000 = 31117. The default type is 7, not 0, which is the whole
  // number's code, so auto-leave alone reads 1007.
  const Pin pins[] = {
      {"palette::kGreyOnBlack", palette::kGreyOnBlack, 0x07},
      {"palette::kYellowOnBlack", palette::kYellowOnBlack, 0x0E},
      {"palette::kWhiteOnBlack", palette::kWhiteOnBlack, 0x0F},
      {"palette::kYellowOnBlue", palette::kYellowOnBlue, 0x1E},
      {"palette::kWhiteOnBlue", palette::kWhiteOnBlue, 0x1F},
      {"palette::kWhiteOnRed", palette::kWhiteOnRed, 0x4F},
      {"palette::kBlackOnGrey", palette::kBlackOnGrey, 0x70},
      {"palette::kBlueOnGrey", palette::kBlueOnGrey, 0x71},
      {"palette::kWhiteOnGrey", palette::kWhiteOnGrey, 0x7F},
      {"palette::kBlackOnGreyBlinking", palette::kBlackOnGreyBlinking, 0xF0},
      {"kNoColour", kNoColour, 0},
      {"border::kNone", border::kNone, 0},
      {"border::kDouble", border::kDouble, 2},
      {"border::kSingleShadowed", border::kSingleShadowed, 11},
      {"border::kDoubleShadowed", border::kDoubleShadowed, 12},
      {"border::kSingleTitled", border::kSingleTitled, 101},
      {"border::kDoubleTitled", border::kDoubleTitled, 102},
      {"border::kDoubleTitledShadowed", border::kDoubleTitledShadowed, 112},
      {"Border{single, above left}", Border{Frame::kSingle, Shadow::kAboveLeft}, 31},
      {"Border{none, below left}", Border{Frame::kNone, Shadow::kBelowLeft}, 20},
      {"Border{double, above right, title}",
       Border{Frame::kDouble, Shadow::kAboveRight, TitleArea::kYes}, 142},
      {"line::kBlank", line::kBlank, 0},
      {"line::kSingle", line::kSingle, 1},
      {"line::kDouble", line::kDouble, 2},
      {"kCentred", kCentred, 100},
      {"slot::kScreen", slot::kScreen, 1},
      {"slot::kList", slot::kList, 2},
      {"slot::kPanel", slot::kPanel, 3},
      {"slot::kCaller", slot::kCaller, 4},
      {"FieldCode{}", FieldCode{}, 7},
      {"FieldCode{upper}", FieldCode{.type = FieldType::kUpper}, 17},
      {"FieldCode{lower}", FieldCode{.type = FieldType::kLower}, 27},
      {"FieldCode{date}", FieldCode{.type = FieldType::kDate}, 8},
      {"FieldCode{number 0}", FieldCode{.type = FieldType::kWholeNumber}, 0},
      {"FieldCode{raw}", FieldCode{.type = FieldType::kRaw}, 30},
      {"FieldCode{raw zeros}", FieldCode{.type = FieldType::kRawZeros}, 40},
      {"FieldCode{auto-leave}", FieldCode{.autoLeave = true}, 1007},
      {"FieldCode{protected}", FieldCode{.protectedField = true}, 107},
      {"FieldCode{ending}", FieldCode{.end = FieldEnd::kEnding}, 10007},
      {"FieldCode{ending too}", FieldCode{.end = FieldEnd::kEndingFlagged}, 20007},
      {"FieldCode{button}", FieldCode{.end = FieldEnd::kButton}, 30007},
      {"FieldCode{upper, auto-leave, protected, button}",
       FieldCode{FieldType::kUpper, true, true, FieldEnd::kButton}, 31117},
      {"leave::kF1", leave::kF1, 1},
      {"leave::kF2", leave::kF2, 2},
      {"leave::kF3", leave::kF3, 3},
      {"leave::kF4", leave::kF4, 4},
      {"leave::kF5", leave::kF5, 5},
      {"leave::kF6", leave::kF6, 6},
      {"leave::kF7", leave::kF7, 7},
      {"leave::kF8", leave::kF8, 8},
      {"leave::kF9", leave::kF9, 9},
      {"leave::kF10", leave::kF10, 10},
      {"leave::FunctionKey(7)", leave::FunctionKey(7), 7},
      {"leave::kPgUp", leave::kPgUp, 11},
      {"leave::kPgDn", leave::kPgDn, 12},
      {"leave::kEnter", leave::kEnter, 13},
      {"leave::kBackTab", leave::kBackTab, 14},
      {"leave::kTab", leave::kTab, 15},
      {"leave::kUp", leave::kUp, 16},
      {"leave::kHome", leave::kHome, 17},
      {"leave::kEnd", leave::kEnd, 18},
      {"leave::kDown", leave::kDown, 19},
      {"leave::kFull", leave::kFull, 20},
      {"leave::kEsc", leave::kEsc, 27},
      {"leave::kOutside", leave::kOutside, 200},
  };
  // The name in the message is what identifies a failing row, since the values alone repeat
  // between kinds of code.
  for (const Pin& p : pins) EXPECT_EQ(p.value, p.want) << p.name;
}

// The builders write one letter per key in the order of the list, so each expected string is read
// against its list position by position.
TEST(ToolkitCodes, EachLetterHasItsMeaning) {
  // The tenth function key is written 0, which keeps every key to a single character.
  EXPECT_EQ(PickKeys({PickKey::kF1, PickKey::kF2, PickKey::kF3, PickKey::kF4, PickKey::kF5,
                      PickKey::kF6, PickKey::kF7, PickKey::kF8, PickKey::kF9, PickKey::kF10}),
            "1234567890");
  // Not all letters are initials: Enter is R, because E is taken by Esc, and the edge is X.
  EXPECT_EQ(PickKeys({PickKey::kEsc, PickKey::kEnter, PickKey::kDel, PickKey::kIns, PickKey::kEdge,
                      PickKey::kTab, PickKey::kMouse, PickKey::kOutside, PickKey::kArrows,
                      PickKey::kDoubleClick}),
            "ERDIXTMOAC");
  EXPECT_EQ(FormKeys({FormKey::kF1, FormKey::kF2, FormKey::kF3, FormKey::kF4, FormKey::kF5,
                      FormKey::kF6, FormKey::kF7, FormKey::kF8, FormKey::kF9, FormKey::kF10}),
            "1234567890");
  // Letters belong to their own set: D is page down here but delete among the pick keys.
  EXPECT_EQ(FormKeys({FormKey::kPgUp, FormKey::kPgDn, FormKey::kEsc, FormKey::kOutside}), "UDEO");
  // M means marking in this set, though it is the mouse among the pick keys.
  EXPECT_EQ(PickModes({PickMode::kMarking, PickMode::kDrawOnly, PickMode::kPlain}).letters(),
            "MVP");
  EXPECT_EQ(BoxCode(BoxField::kAny), "A");
  EXPECT_EQ(BoxCode(BoxField::kUpper), "U");
  // An empty list is valid and gives empty text.
  EXPECT_EQ(PickKeys({}), "");
}

}  // namespace
}  // namespace telorin

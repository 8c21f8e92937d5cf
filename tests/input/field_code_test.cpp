// Field codes taken apart without a screen.
#include <gtest/gtest.h>

#include <optional>

#include "toolkit/codes.h"
#include "toolkit/inptwind_field.h"

namespace telorin {
namespace {

// A code is a sum: the type, 100 if protected, 1000 if it leaves by itself, and 10000, 20000 or
// 30000 for the end. 31107 is 30000 + 1000 + 100 + 7, so a protected text button that leaves by
// itself.
TEST(FieldCodeDecoding, EachPartOfTheCodeGivesItsMeaning) {
  constexpr FieldEnd kNone = FieldEnd::kNone, kEnding = FieldEnd::kEnding,
                     kToo = FieldEnd::kEndingFlagged, kButton = FieldEnd::kButton;
  const struct {
    int code;
    FieldKind want;  // type, auto-leave, protected, end
  } cases[] = {
      {7, {7, false, false, kNone}},     {17, {17, false, false, kNone}},
      {27, {27, false, false, kNone}},   {8, {8, false, false, kNone}},
      {0, {0, false, false, kNone}},     {6, {6, false, false, kNone}},
      {10, {10, false, false, kNone}},   {16, {16, false, false, kNone}},
      {30, {30, false, false, kNone}},   {40, {40, false, false, kNone}},
      {107, {7, false, true, kNone}},    {1007, {7, true, false, kNone}},
      {1140, {40, true, true, kNone}},   {10007, {7, false, false, kEnding}},
      {20017, {17, false, false, kToo}}, {30007, {7, false, false, kButton}},
      {31107, {7, true, true, kButton}}, {11030, {30, true, false, kEnding}},
  };
  for (const auto& c : cases) {
    const std::optional<FieldKind> got = DecodeFieldCode(c.code);
    // Stops the test on an empty result, since the next line dereferences it.
    ASSERT_TRUE(got.has_value()) << c.code;
    EXPECT_EQ(*got, c.want) << c.code;
  }
}

TEST(FieldCodeDecoding, UnknownCodesGiveNothing) {
  // 141 and 1141 fail because 41 is no type once the flags are taken off; 40000 and 40007 fail
  // because the end part stops at 30000.
  for (int code : {-1, -7, 9, 18, 50, 99, 141, 999, 1141, 1999, 40000, 40007, 39999})
    EXPECT_FALSE(DecodeFieldCode(code).has_value()) << code;
}

TEST(FieldCodeDecoding, TheBuilderComesBackAsItWasBuilt) {
  // Seven types, four ends and two flags give 7 * 4 * 2 * 2 = 112 codes, each built and then
  // decoded again.
  for (FieldType type : {FieldType::kWholeNumber, FieldType::kDate, FieldType::kText, FieldType::kUpper,
                         FieldType::kLower, FieldType::kRaw, FieldType::kRawZeros}) {
    for (FieldEnd end :
         {FieldEnd::kNone, FieldEnd::kEnding, FieldEnd::kEndingFlagged, FieldEnd::kButton}) {
      for (bool autoLeave : {false, true}) {
        for (bool protectedField : {false, true}) {
          const FieldCode code{type, autoLeave, protectedField, end};
          const FieldKind want{static_cast<int>(type), autoLeave, protectedField, end};
          // An empty optional never equals a value, so a code that fails to decode fails here
          // without a check of its own.
          EXPECT_EQ(DecodeFieldCode(code.code()), want) << code.code();
        }
      }
    }
  }
}

TEST(FieldCodeDecoding, EndingAndButtonReadTheEnd) {
  const struct {
    FieldEnd end;
    bool ending, button;
  } cases[] = {{FieldEnd::kNone, false, false},
               {FieldEnd::kEnding, true, false},
               {FieldEnd::kEndingFlagged, true, false},
               {FieldEnd::kButton, false, true}};
  for (const auto& c : cases) {
    // The type and both flags stay fixed, so the two answers can differ by the end alone.
    const FieldKind kind{7, false, false, c.end};
    EXPECT_EQ(kind.Ending(), c.ending) << static_cast<int>(c.end);
    EXPECT_EQ(kind.Button(), c.button) << static_cast<int>(c.end);
  }
}

}  // namespace
}  // namespace telorin

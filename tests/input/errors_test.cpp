/*
 * Checks which error number each misuse of the form and input box calls raises, and that values
 * right at the limits raise none. A table of named actions runs through one parameterised test,
 * which first starts two forms and then compares the number FaultOf reports with the expected one.
 * Two plain tests cover calls made before the input options are set and a run of definitions that
 * must all be accepted, for which FaultOf gives 0.
 */
#include <functional>
#include <string>
#include <vector>

#include "input/input_fixture.h"

namespace telorin::testing {
namespace {

struct Misuse {
  const char* name;
  std::function<void(InputWind&)> action;
  int error;
};

// gtest finds this function by the type of its argument and prints the case's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const Misuse& c, std::ostream* os) { *os << c.name; }

class ErrorsTest : public InputTest, public ::testing::WithParamInterface<Misuse> {};

// Form 1 is started with one text field; form 2 is started empty.
TEST_P(ErrorsTest, RaisesNumber) {
  // The options have to be set before any form call, or the set-up itself would raise 9.
  input.SetInputOptions({});
  input.InitForm(1, 25, "E", Colour{0});
  input.DefineField(1, 1, FieldCode::FromCode(7), 5, 10, 8, Colour{112}, Colour{112}, Colour{79},
                    "");
  input.InitForm(2, 25, "E", Colour{0});
  // The set-up stays outside FaultOf, so a fault in it cannot pass for the one the action should
  // raise.
  EXPECT_EQ(FaultOf([&] { GetParam().action(input); }), GetParam().error);
}

// Defines field 2 of form 1, the next number after the field the set-up made. Form and number are
// therefore right, and a fault must come from the code, place, width, colour or list that the case
// passes.
void Define(InputWind& in, int code, int row, int col, int width, int colour = 112,
            const std::string& allowed = "") {
  in.DefineField(1, 2, FieldCode::FromCode(code), row, col, width, Colour{colour}, Colour{112},
                 Colour{79}, allowed);
}

// Edits with `values` empty strings. Their count matters: form 1 has one field, so 0 values are
// too few and raise 13, while 1 lets the call get as far as the argument under test.
void Run(InputWind& in, int form, int start, int refresh, std::size_t values) {
  std::vector<std::string> v(values);
  int button = 0;
  LeaveCode key;
  in.EditForm(form, start, "VIEW", refresh, key, v, button);
}

// Many rows sit one step past a limit whose last good value is used in AcceptedLimitsRaiseNothing:
// text width 80 against 79, date width 9 against 8, code 1141 against 1140. When a limit changes,
// both places need the change. The last argument turns the names into test names, so they must be
// unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ErrorsTest,
    ::testing::Values(
        Misuse{"FormZero", [](InputWind& in) { in.InitForm(0, 25, "", Colour{0}); }, 21},
        Misuse{"FormThirteen", [](InputWind& in) { in.InitForm(13, 25, "", Colour{0}); }, 21},
        Misuse{"ScreenRows", [](InputWind& in) { in.InitForm(3, 24, "", Colour{0}); }, 29},
        Misuse{"FieldOfUnstartedForm",
               [](InputWind& in) {
                 // Form 3 is not started by the set-up, so its field is refused with 21 although
                 // its other arguments are good.
                 in.DefineField(3, 1, FieldCode::FromCode(7), 1, 1, 5, Colour{112}, Colour{112},
                                Colour{79}, "");
               },
               21},
        Misuse{"FieldNumberGap",
               [](InputWind& in) {
                 // Form 1 has field 1 alone, so number 3 would leave 2 undefined; new fields must
                 // follow on without a gap.
                 in.DefineField(1, 3, FieldCode::FromCode(7), 1, 1, 5, Colour{112}, Colour{112},
                                Colour{79}, "");
               },
               22},
        Misuse{"FieldNumberZero",
               [](InputWind& in) {
                 in.DefineField(1, 0, FieldCode::FromCode(7), 1, 1, 5, Colour{112}, Colour{112},
                                Colour{79}, "");
               },
               22},
        Misuse{"FieldNumber151",
               [](InputWind& in) {
                 // Numbers rise from 2 without a gap, so 151 is refused for its size and not as a
                 // gap.
                 for (int i = 2; i <= 151; ++i)
                   in.DefineField(1, i, FieldCode::FromCode(7), 1, 1, 5, Colour{112}, Colour{112},
                                  Colour{79}, "");
               },
               22},
        Misuse{"ColourZero", [](InputWind& in) { Define(in, 7, 1, 1, 5, 0); }, 23},
        Misuse{"EditColourZero",
               [](InputWind& in) {
                 // The normal colour is good here, so the 23 has to come from the zero in the
                 // second colour, the one used while editing.
                 in.DefineField(1, 2, FieldCode::FromCode(7), 1, 1, 5, Colour{112}, Colour{0},
                                Colour{79}, "");
               },
               23},
        Misuse{"CodeNine", [](InputWind& in) { Define(in, 9, 1, 1, 5); }, 24},
        Misuse{"CodeUnknown", [](InputWind& in) { Define(in, 50, 1, 1, 5); }, 24},
        Misuse{"CodeAbove1140", [](InputWind& in) { Define(in, 1141, 1, 1, 5); }, 24},
        Misuse{"CodeNegative", [](InputWind& in) { Define(in, -7, 1, 1, 5); }, 24},
        Misuse{"TextWidthZero", [](InputWind& in) { Define(in, 7, 1, 1, 0); }, 25},
        Misuse{"TextWidth80", [](InputWind& in) { Define(in, 7, 1, 1, 80); }, 25},
        Misuse{"DateWidthNine", [](InputWind& in) { Define(in, 8, 1, 1, 9); }, 25},
        Misuse{"NumberNarrowerThanDecimals", [](InputWind& in) { Define(in, 2, 1, 1, 2); }, 25},
        Misuse{"NumberWidth16", [](InputWind& in) { Define(in, 30, 1, 1, 16); }, 25},
        Misuse{"RowZero", [](InputWind& in) { Define(in, 7, 0, 1, 5); }, 26},
        Misuse{"RowBelowScreen", [](InputWind& in) { Define(in, 7, 26, 1, 5); }, 26},
        Misuse{"ColumnZero", [](InputWind& in) { Define(in, 7, 1, 0, 5); }, 26},
        Misuse{"PastColumn80", [](InputWind& in) { Define(in, 7, 1, 45, 36); }, 26},
        Misuse{"ListTooLong",
               [](InputWind& in) { Define(in, 7, 1, 1, 5, 112, std::string(256, 'a')); }, 27},
        Misuse{"StoreFull",
               [](InputWind& in) {
                 // Four lists of 255 make 1020 characters, one more than the 1019 that
                 // AcceptedLimitsRaiseNothing shows to fit.
                 for (int i = 2; i <= 5; ++i)
                   in.DefineField(1, i, FieldCode::FromCode(17), i, 1, 5, Colour{112}, Colour{112},
                                  Colour{79}, std::string(255, 'a'));
               },
               28},
        Misuse{"EditEmptyForm", [](InputWind& in) { Run(in, 2, 1, 0, 1); }, 21},
        Misuse{"EditUnstartedForm", [](InputWind& in) { Run(in, 4, 1, 0, 1); }, 21},
        Misuse{"TooFewValues", [](InputWind& in) { Run(in, 1, 1, 0, 0); }, 13},
        Misuse{"StartFieldZero", [](InputWind& in) { Run(in, 1, 0, 0, 1); }, 22},
        Misuse{"StartFieldPastCount", [](InputWind& in) { Run(in, 1, 2, 0, 1); }, 22},
        Misuse{"RefreshPastCount", [](InputWind& in) { Run(in, 1, 1, 2, 1); }, 22},
        Misuse{"FormForOtherScreenRows",
               [](InputWind& in) {
                 // Row 30 is good in a form made for 43 rows, so the definition passes and the
                 // mismatch with the screen comes out when the form is edited.
                 in.InitForm(3, 43, "", Colour{0});
                 in.DefineField(3, 1, FieldCode::FromCode(7), 30, 1, 5, Colour{112}, Colour{112},
                                Colour{79}, "");
                 Run(in, 3, 1, 0, 1);
               },
               29},
        Misuse{"AllProtected",
               [](InputWind& in) {
                 // Redefines the form's one field as protected text (100 + 7), which leaves the
                 // edit no field to stop in.
                 in.DefineField(1, 1, FieldCode::FromCode(107), 5, 10, 8, Colour{112}, Colour{112},
                                Colour{79}, "");
                 Run(in, 1, 1, 0, 1);
               },
               30},
        Misuse{"BoxCodeUnknown",
               [](InputWind& in) {
                 std::string answer;
                 LeaveCode key;
                 // The box code is the "X"; an unknown one raises 24, the same number as an
                 // unknown field code.
                 in.InputBox("", "X", 5, 5, 10, Colour{31}, Colour{31}, answer, key, 0, Border{0});
               },
               24}),
    [](const auto& p) { return std::string(p.param.name); });

// The options are left unset on purpose. Form 1 does not exist for the field or the edit either,
// which would raise 21, so getting 9 also shows that the options are checked first.
TEST_F(InputTest, EveryFormOperationNeedsInputOptionsFirst) {
  EXPECT_EQ(FaultOf([&] { input.InitForm(1, 25, "E", Colour{0}); }), 9);
  EXPECT_EQ(FaultOf([&] {
              input.DefineField(1, 1, FieldCode::FromCode(7), 1, 1, 5, Colour{112}, Colour{112},
                                Colour{79}, "");
            }),
            9);
  std::vector<std::string> values{""};
  EXPECT_EQ(FaultOf([&] { Edit(1, values); }), 9);
  std::string answer;
  LeaveCode key;
  EXPECT_EQ(FaultOf([&] {
              input.InputBox("", "A", 5, 5, 10, Colour{31}, Colour{31}, answer, key, 0, Border{0});
            }),
            9);
}

TEST_F(InputTest, AcceptedLimitsRaiseNothing) {
  input.SetInputOptions({});
  input.InitForm(1, 25, "E", Colour{0});
  EXPECT_EQ(FaultOf([&] {
              // Column 44 and width 36 end at 44 + 36 - 1 = 79. The PastColumn80 case starts at
              // 45, ends at 80 and is refused.
              input.DefineField(1, 1, FieldCode::FromCode(7), 25, 44, 36, Colour{112}, Colour{112},
                                Colour{79}, "");  // ends at column 79
              // 1140 is 1000 + 100 + 40: leaves by itself, protected, type 40. Width 15 is
              // accepted where NumberWidth16 is refused.
              input.DefineField(1, 2, FieldCode::FromCode(1140), 1, 1, 15, Colour{112}, Colour{112},
                                Colour{79}, "");  // protected, leaves
              input.DefineField(1, 3, FieldCode::FromCode(8), 2, 1, 8, Colour{112}, Colour{112},
                                Colour{79}, "");
              // Three columns are enough for code 2; the case NumberNarrowerThanDecimals gives it
              // two and gets 25.
              input.DefineField(1, 4, FieldCode::FromCode(2), 3, 1, 3, Colour{112}, Colour{112},
                                Colour{79}, "");
              // Field 1 is defined a second time, which is allowed, now as a button (30000) of
              // type 17 at the full width of 79.
              input.DefineField(1, 1, FieldCode::FromCode(30017), 4, 1, 79, Colour{112},
                                Colour{112}, Colour{79}, "", 0);
              // Three lists of 255 and one of 254 fill the store exactly.
              for (int i = 5; i <= 7; ++i)
                input.DefineField(1, i, FieldCode::FromCode(7), i, 1, 5, Colour{112}, Colour{112},
                                  Colour{79}, std::string(255, 'a'));
              // 3 * 255 + 254 = 1019 fills the store to the last character. From here on any
              // growth would raise 28, so the two definitions below pass only if the old list is
              // given back and the protected field's "x" is not stored.
              input.DefineField(1, 8, FieldCode::FromCode(7), 8, 1, 5, Colour{112}, Colour{112},
                                Colour{79}, std::string(254, 'a'));
              // Redefining a field replaces its list.
              input.DefineField(1, 8, FieldCode::FromCode(7), 8, 1, 5, Colour{112}, Colour{112},
                                Colour{79}, std::string(254, 'b'));
              // Protected text keeps no list.
              input.DefineField(1, 9, FieldCode::FromCode(107), 9, 1, 5, Colour{112}, Colour{112},
                                Colour{79}, "x");
            }),
            0);
}

}  // namespace
}  // namespace telorin::testing

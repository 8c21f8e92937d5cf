// Calls into the toolkit that must not build. The build of this file with no
// case defined holds only the correct calls and must succeed; each case adds
// one wrong call, and the compiler must refuse it for the reason named in
// CMakeLists.txt.
#include "toolkit/inptwind.h"
#include "toolkit/scroll.h"
#include "toolkit/wind_rez.h"

namespace telorin {

void CorrectCalls(WindRez& w, InputWind& in) {
  w.OpenWindow(slot::kPanel, "", 9, 49, 29, 9, palette::kWhiteOnBlue, border::kSingleShadowed);
  w.DrawDivider(2, line::kDouble);
  in.SetInputOptions({.cursorAtStart = false, .replaceFirst = false});
  in.DefineField(1, 1, FieldCode{.autoLeave = true}, 4, 3, 76, palette::kBlackOnGrey,
                 palette::kBlackOnGrey, palette::kWhiteOnRed, "");
}

void WrongCall(WindRez& w, InputWind& in) {
  (void)w;
  (void)in;
#if defined(SWAPPED_SLOT_AND_BORDER)
  w.OpenWindow(border::kSingleShadowed, "", 9, 49, 29, 9, palette::kWhiteOnBlue, slot::kPanel);
#elif defined(COLOUR_AS_BORDER)
  w.OpenWindow(slot::kPanel, "", 9, 49, 29, 9, palette::kWhiteOnBlue, palette::kWhiteOnBlue);
#elif defined(NUMBER_AS_SLOT)
  w.OpenWindow(3, "", 9, 49, 29, 9, palette::kWhiteOnBlue, border::kSingleShadowed);
#elif defined(NUMBER_AS_LINE)
  w.DrawDivider(2, 2);
#elif defined(POSITIONAL_INPUT_OPTIONS)
  in.SetInputOptions(1, 1, 0, 0, 1);
#elif defined(NUMBER_AS_FIELD_CODE)
  in.DefineField(1, 1, 1007, 4, 3, 76, palette::kBlackOnGrey, palette::kBlackOnGrey,
                 palette::kWhiteOnRed, "");
#elif defined(LEAVE_CODE_AS_NUMBER)
  const int key = leave::kEsc;
  (void)key;
#endif
}

}  // namespace telorin

#include "screens/config_screen.h"

#include "core/problem_screen.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/stores.h"
#include "platform/cp437.h"
#include "screens/form_fields.h"
#include "screens/paint.h"
#include "toolkit/codes.h"

namespace telorin {
namespace {

constexpr int kForm = 1;
constexpr Colour kFieldColour = palette::kBlackOnGrey;

struct Question {
  int row;
  const char* text;
};

constexpr Question kQuestions[] = {
    {2, "What COM port does your modem use?"},
    {3, "What baud rate do you want to use?"},
    {4, "Do you prefer Pulse or Tone dialing?"},
    {5, "What file viewer do you use?"},
    {6, "How many seconds to delay for the ~ sign?"},
    {7, "How many seconds to pause before redialing?"},
    {9, "What is your telephone credit card number?"},
    {11, "What prefix do you use for a credit card call?"},
    {13, "What is your normal dialing prefix?"},
    {16, "What is your modem's initialization string?"},
    {18, "What is your modem's hang up command?"},
    {20, "What numbers to ignore when dialing a number?"},
};

constexpr FieldCode kText{};
constexpr FieldCode kUpper{.type = FieldType::kUpper};
constexpr FieldDef kFields[12] = {
    {kText, 3, 59, 1, "12"},
    {kText, 4, 59, 4, "0123469"},
    {kUpper, 5, 59, 1, "TP"},
    {kText, 6, 59, 8, ""},
    {kText, 7, 59, 1, "123456789"},
    {kText, 8, 59, 1, "0123456789"},
    {kUpper, 11, 15, 50, "0123456789-()T"},
    {kText, 13, 15, 50, "0123456789-()"},
    {kText, 15, 15, 50, "0123456789-()W,~"},
    {kText, 18, 15, 50, ""},
    {kText, 20, 15, 50, ""},
    {kText, 22, 15, 50, "0123456789-()"},
};

void DrawConfigWindow(Program& p) {
  WindRez& w = p.tk.wind;
  ClearScreen(p, 15);
  w.DiscardWindow(slot::kScreen);
  w.OpenWindow(slot::kScreen, "@ Configure Telorin ", 1, 13, 56, 24, palette::kWhiteOnBlue,
               border::kDouble);
  for (const Question& q : kQuestions) w.WindowPrint(Cp437(q.text), q.row, 2);
  w.DrawDivider(8, line::kSingle);
  w.DrawDivider(15, line::kSingle);
  w.WindowPrint(" F1=Save      ESC=Abort ", 23, kCentred);
}

void ConfigForm(Program& p) {
  p.Arm(MemoryScreen);
  DefineForm(p.tk.input, kForm, kFields, kFieldColour, kFieldColour);
}

// Back to the main list without saving: repaint, load the list again.
Step LeaveConfigScreen(Program& p) {
  // Values stored by a failed check stay in memory; their numbers follow them.
  SyncNumericCopies(p.settings());
  p.tk.kb.SetMousePosition(13, 41);
  PaintBackgroundAndBanner(p);
  return LoadList;
}

// Stores and checks the form values. On a failed check: a beep and the field
// to start at again; otherwise the file is written and 0 returned.
int ValidateSettings(Program& p) {
  ConfigFormValues values;
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = p.formValues[i];
  int failed = CheckSettings(values, p.settings());
  if (failed != 0) {
    p.machine.Beep();
    return failed;
  }
  SaveSettings(p);
  return 0;
}

}  // namespace

Step ConfigScreen(Program& p) {
  p.Arm(ConfigScreen);
  DrawConfigWindow(p);
  p.tk.kb.SetMousePosition(12, 67);
  FillDefaults(p.settings());
  ConfigForm(p);
  int startField = 1;
  ConfigFormValues initial = FormValuesFrom(p.settings());
  p.formValues.assign(initial.begin(), initial.end());

  while (startField != 0) {
    p.tk.input.SetInputOptions(1, 1, 1, 1, 1);
    int field = startField;
    int refresh = 0;
    int key = 0;
    int button = 0;
    p.tk.input.EditForm(kForm, field, "", refresh, key, p.formValues, button);
    if (key == leave::kEsc) return LeaveConfigScreen;
    startField = ValidateSettings(p);
  }
  return ReloadAndShowList;
}

}  // namespace telorin

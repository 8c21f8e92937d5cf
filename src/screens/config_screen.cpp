#include "screens/config_screen.h"

#include <vector>

#include "platform/cp437.h"
#include "program/colours.h"
#include "program/paint.h"
#include "program/state.h"
#include "screens/form_fields.h"
#include "screens/problem_screen.h"
#include "screens/startup.h"
#include "screens/stores.h"
#include "toolkit/codes.h"

namespace telorin {
namespace {

constexpr int kForm = 1;
constexpr Colour kFieldColour = ColourFor(Purpose::kField);

void DrawConfigWindow(Program& p) {
  WindRez& w = p.tk.wind;
  ClearScreen(p, ColourFor(Purpose::kScreen));
  w.DiscardWindow(slot::kScreen);
  w.OpenWindow(slot::kScreen, "@ Configure Telorin ", 1, 13, 56, 24, ColourFor(Purpose::kWindow),
               border::kDouble);
  for (const ConfigLine* l : kConfigForm)
    w.WindowPrint(Cp437(l->form.question), l->form.questionRow, 2);
  w.DrawDivider(8, line::kSingle);
  w.DrawDivider(15, line::kSingle);
  w.WindowPrint(" F1=Save      ESC=Abort ", 23, kCentred);
}

void ConfigForm(Program& p) {
  p.Arm(MemoryScreen);
  std::vector<FieldDef> fields;
  for (const ConfigLine* l : kConfigForm) {
    const FormField& f = l->form;
    const FieldCode code{.type = f.capitals ? FieldType::kUpper : FieldType::kText};
    fields.push_back({code, f.row, f.col, f.width, f.allowed});
  }
  DefineForm(p.tk.input, kForm, fields, kFieldColour, kFieldColour);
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
// to start at again; otherwise the fields changed from `shown` are saved and 0
// returned.
int ValidateSettings(Program& p, const Settings& shown) {
  ConfigFormValues values;
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = p.formValues[i];
  int failed = CheckSettings(values, p.settings());
  if (failed != 0) {
    p.machine.Beep();
    return failed;
  }
  SaveSettingsForm(p, shown);
  return 0;
}

}  // namespace

Step ConfigScreen(Program& p) {
  p.Arm(ConfigScreen);
  DrawConfigWindow(p);
  p.tk.kb.SetMousePosition(12, 67);
  FillDefaults(p.settings());
  const Settings shown = p.settings();
  ConfigForm(p);
  int startField = 1;
  ConfigFormValues initial = FormValuesFrom(p.settings());
  p.formValues.assign(initial.begin(), initial.end());

  while (startField != 0) {
    p.tk.input.SetInputOptions({});
    int field = startField;
    int refresh = 0;
    LeaveCode key;
    int button = 0;
    p.tk.input.EditForm(kForm, field, "", refresh, key, p.formValues, button);
    if (key == leave::kEsc) return LeaveConfigScreen;
    startField = ValidateSettings(p, shown);
  }
  return ReloadAndShowList;
}

}  // namespace telorin

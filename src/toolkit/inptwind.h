// Input boxes and multi-field forms edited in place on the screen.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "toolkit/inptwind_field.h"
#include "toolkit/inptwind_keys.h"
#include "toolkit/kb.h"
#include "toolkit/kb_button.h"
#include "toolkit/wind_rez.h"

namespace telorin {

// How forms and input boxes read and show their values.
struct InputOptions {
  int dateOrder = 1;          // 1-5; 3 and up read the day first
  char decimalPoint = '.';    // or ','
  bool cursorAtStart = true;  // a field is entered at its first column, else after its text
  bool replaceFirst = true;   // the first typed character replaces the field's text
  bool clickOnReject = true;  // a refused key clicks
};

class InputWind {
 public:
  InputWind(Machine& machine, Kb& kb, WindRez& wind) : m_(machine), kb_(kb), wind_(wind) {}

  void SetInputOptions(const InputOptions& options);
  // For the next InputBox only: exit-key letters ("" = "E") and allowed characters ("" = any).
  void SetInputKeys(const std::string& keys, const std::string& allowed);

  // A button's hot letter is drawn in the windows' accent ink; `hotColour` is
  // taken for the interface's sake and not used.
  void InitForm(int form, int screenRows, const std::string& exitKeys, Colour hotColour);
  void DefineField(int form, int field, FieldCode code, int row, int col, int width, Colour colour,
                   Colour editColour, Colour pressColour, const std::string& allowed,
                   int hotPosition = 0);
  // values[i-1] is the value of field i.
  void EditForm(int form, int& field, const std::string& options, int& refresh, LeaveCode& key,
                std::vector<std::string>& values, int& button);

  void InputBox(const std::string& prompt, const std::string& code, int top, int left, int width,
                Colour boxColour, Colour fieldColour, std::string& answer, LeaveCode& key,
                int buttons, Border border);
  void CloseInputBox(int restore);

 private:
  struct Field {
    FieldKind kind;
    int row = 0, col = 0, width = 0;
    Colour colour = kNoColour, editColour = kNoColour, pressColour = kNoColour;
    std::string allowed;  // the only characters a text field accepts ("" = any)
    int hotPosition = 0;
  };
  struct Form {
    bool started = false;
    int screenRows = 25;
    ExitKeys exits;
    std::vector<Field> fields;
  };
  // How a field was left: a leaving code (leave::), a click on a field (with
  // the field and the column clicked), or a button field chosen.
  struct Leave {
    LeaveCode code{0};
    int field = 0;
    int column = 0;
  };
  struct Entry {
    bool byMouse = false;
    int column = 0;
  };
  // The field's next input: a key, or a click that chose a place.
  struct Input {
    int key = 0;
    std::optional<Leave> click;
  };
  // The input box (inptwind_box.cpp): where it stands and its colours.
  struct BoxLook {
    int top = 0, left = 0, width = 0;
    Colour boxColour = kNoColour, fieldColour = kNoColour;
    int buttons = 0, border = 0;
  };
  void ReuseBox(const std::string& keys, FieldCode fieldCode, std::vector<std::string>& values);
  void OpenBox(const std::string& prompt, const BoxLook& look, const std::string& keys,
               FieldCode fieldCode, std::vector<std::string>& values);
  void AddButtons(const BoxLook& look, std::vector<std::string>& values);
  void RequireOptions() const;
  Form& StartedForm(int form);
  void Normalise(const Field& f, std::string& value) const;
  bool CheckValue(const Field& f, std::string& value) const;
  void PaintField(const Field& f, const std::string& value) const;
  void Reject(Refusal refusal);
  // The form loop (inptwind_form.cpp). A field that stands alone (the input
  // box) is not left by the moving keys.
  const Form& FormToRun(int form, int field, int refresh,
                        const std::vector<std::string>& values) const;
  void RunForm(int form, int& field, const std::string& options, int& refresh, LeaveCode& key,
               std::vector<std::string>& values, int& button, bool alone);
  static int FieldAt(const Form& form, int row, int col);
  static int ScreenNeighbour(const Form& form, int current, int direction);
  static int NextField(const Form& form, int current, LeaveCode code, bool tabAsArrows);
  Leave EditField(const Form& form, const KeyRules& rules, int index, std::string& text,
                  Entry entry);
  Leave EditButton(const Form& form, const KeyRules& rules, int index);
  Input WaitInput(const Form& form, HeldButton& button, int& pending);
  std::optional<Leave> TrackClick(const Form& form, HeldButton& button, int& pending);

  Machine& m_;
  Kb& kb_;
  WindRez& wind_;
  int dateOrder_ = 0;  // 0 until SetInputOptions
  char decimalPoint_ = '.';
  bool cursorAtStart_ = false, replaceFirst_ = false, clickOnReject_ = false;
  std::string boxKeys_, boxAllowed_;
  std::array<Form, 13> forms_{};
};

}  // namespace telorin

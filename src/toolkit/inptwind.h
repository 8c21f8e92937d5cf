// Input boxes and multi-field forms edited in place on the screen.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "toolkit/kb.h"
#include "toolkit/wind_rez.h"

namespace telorin {

class InputWind {
 public:
  InputWind(Machine& machine, Kb& kb, WindRez& wind) : m_(machine), kb_(kb), wind_(wind) {}

  void SetInputOptions(int dateOrder, int decimalPoint, int cursorAtStart, int replaceFirst,
                       int clickOnReject);
  // For the next InputBox only: exit-key letters ("" = "E") and allowed characters ("" = any).
  void SetInputKeys(const std::string& keys, const std::string& allowed);

  void InitForm(int form, int screenRows, const std::string& exitKeys, int hotColour);
  void DefineField(int form, int field, int code, int row, int col, int width, int colour,
                   int editColour, int pressColour, const std::string& allowed,
                   const std::string& pad = "", int hotPosition = 0, int hotExtra = 0,
                   int hotFlag = 0);
  // values[i-1] is the value of field i.
  void EditForm(int form, int& field, const std::string& options, int& refresh, int& key,
                std::vector<std::string>& values, int& button);

  void InputBox(const std::string& prompt, const std::string& code, int top, int left, int width,
                int boxColour, int fieldColour, std::string& answer, int& key, int buttons,
                int border);
  void CloseInputBox(int restore);

 private:
  Machine& m_;
  Kb& kb_;
  WindRez& wind_;
  // Implementation state (settings, forms, fields) is added here by the module.
};

}  // namespace telorin

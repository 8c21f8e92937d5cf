// Input boxes and multi-field forms edited in place on the screen.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "toolkit/kb.h"
#include "toolkit/wind_rez.h"

namespace telorin {

class LineEdit;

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
                   int hotPosition = 0);
  // values[i-1] is the value of field i.
  void EditForm(int form, int& field, const std::string& options, int& refresh, int& key,
                std::vector<std::string>& values, int& button);

  void InputBox(const std::string& prompt, const std::string& code, int top, int left, int width,
                int boxColour, int fieldColour, std::string& answer, int& key, int buttons,
                int border);
  void CloseInputBox(int restore);

 private:
  struct Field {
    int type = 7;  // 0-6, 7, 8, 10-16, 17, 27, 30, 40
    bool protectedField = false;
    int row = 0, col = 0, width = 0;
    int colour = 0, editColour = 0, pressColour = 0;
    int flags = 0;         // auto-leave, ending, button
    bool hasList = false;  // allowed holds the only characters accepted
    std::string allowed;
    int hotPosition = 0;
  };
  struct Form {
    bool started = false;
    int screenRows = 25;
    int exitKeys = 0;  // bit n: key n (F1-F10, PgUp 11, PgDn 12); bit 13: ESC
    bool outsideEnds = false;
    int hotColour = 0;
    std::vector<Field> fields;
  };
  // How a field was left: a leaving code 1-20 or 27, 200 for a click outside
  // every field, a click on a field (with the field and the column clicked),
  // or a button field chosen.
  struct Leave {
    int code = 0;
    int field = 0;
    int column = 0;
  };
  struct Entry {
    bool byMouse = false;
    int column = 0;
  };
  void RequireOptions() const;
  Form& StartedForm(int form);
  void Normalise(const Field& f, std::string& value) const;
  bool CheckValue(const Field& f, std::string& value) const;
  void PaintField(const Field& f, const std::string& value) const;
  int FieldAt(const Form& form, int row, int col) const;
  int NextField(const Form& form, int current, int code, bool tabAsArrows) const;
  Leave EditField(const Form& form, int index, std::string& text, Entry entry);
  Leave EditButton(const Form& form, int index);
  bool KeyLeaves(const Form& form, const Field& f, LineEdit& e, int key, Leave& leave);
  bool ExitKey(const Form& form, int key, Leave& leave) const;
  // A key that ended a wait for the mouse button, kept for the field, and
  // whether a button still held counts for nothing until released.
  struct Held {
    int key = 0;
    bool ignored = false;
  };
  void WaitButtonUp(Held& held);
  bool WaitInput(const Form& form, Held& held, int& key, Leave& leave);
  bool TrackClick(const Form& form, Leave& leave, Held& held);
  void Reject(bool onlyWhenAsked);
  void RunForm(int form, int& field, const std::string& options, int& refresh, int& key,
               std::vector<std::string>& values, int& button, bool singleField);

  Machine& m_;
  Kb& kb_;
  WindRez& wind_;
  int dateOrder_ = 0;  // 0 until SetInputOptions
  char decimalPoint_ = '.';
  bool cursorAtStart_ = false, replaceFirst_ = false, clickOnReject_ = false;
  std::string boxKeys_, boxAllowed_;
  std::array<Form, 13> forms_{};
  bool singleField_ = false;
};

}  // namespace telorin

// Two programs on one directory, each a process of its own on the test
// machine, taking turns: every save of one keeps every save of the other.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "screen_fixture.h"

namespace telorin::testing {
namespace {

using namespace telorin::key;
using Phase = std::function<void(FakeMachine&)>;

// One program in a child process. It runs until it waits for a key with its
// script used up, sends its screen and waits for the next turn, which gives
// it the next phase of keys.
class Program2 {
 public:
  explicit Program2(std::vector<Phase> phases) {
    int go[2], back[2];
    if (::pipe(go) != 0 || ::pipe(back) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(go[1]);
      ::close(back[0]);
      ::_exit(Run(phases, go[0], back[1]));
    }
    ::close(go[0]);
    ::close(back[1]);
    go_ = go[1];
    back_ = back[0];
    screen_ = ReadScreen();  // at rest on the main list
  }
  ~Program2() {
    if (go_ >= 0) ::close(go_);
    if (back_ >= 0) ::close(back_);
    if (pid_ > 0 && !ended_) ::waitpid(pid_, nullptr, 0);
  }

  // Lets the program take its next phase; returns the screen it then waits on.
  const std::string& Turn() {
    if (::write(go_, "g", 1) != 1) screen_ = "<the program is gone>";
    screen_ = ReadScreen();
    return screen_;
  }
  // Row `row` of the screen the program waits on.
  std::string Row(int row) const {
    std::size_t at = 0;
    for (int r = 1; r < row && at != std::string::npos; ++r) at = screen_.find('\n', at) + 1;
    return at == std::string::npos ? "" : screen_.substr(at, screen_.find('\n', at) - at);
  }
  // The exit status once the last phase has ended the program.
  int Status() {
    int status = -1;
    if (::waitpid(pid_, &status, 0) != pid_) return -1;
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  static int Run(std::vector<Phase>& phases, int go, int back) {
    FakeMachine m;
    Program p(m);
    std::size_t next = 0;
    m.whenScriptEnds = [&] {
      std::string shown;
      for (int r = 1; r <= kScreenRows; ++r) shown += m.RowText(r) + "\n";
      shown += '\0';
      if (::write(back, shown.data(), shown.size()) != static_cast<ssize_t>(shown.size()))
        ::_exit(90);
      char g = 0;
      if (::read(go, &g, 1) != 1) ::_exit(91);
      if (next < phases.size()) phases[next++](m);
    };
    TakeCommandTail(p, "");
    try {
      return RunSteps(p, StartUp);
    } catch (const ScriptEnded&) {
      return 92;
    }
  }

  std::string ReadScreen() {
    std::string out;
    for (;;) {
      pollfd fd{back_, POLLIN, 0};
      if (::poll(&fd, 1, 60000) != 1) return out + "<no answer>";
      char c = 0;
      if (::read(back_, &c, 1) != 1) return out + "<ended>";
      if (c == '\0') return out;
      out += c;
    }
  }

  pid_t pid_ = -1;
  int go_ = -1;
  int back_ = -1;
  bool ended_ = false;
  std::string screen_;
};

void Menu(FakeMachine& m, char letter) {
  m.Key(kF1);
  m.Keys({letter, kEnter});
}
void Call(FakeMachine& m) {
  m.Key(kEnter);
  m.Key(kEnter, 7000);  // taken up
  m.Key(kEsc, 2000);    // ended and logged
}
void Down(FakeMachine& m, int n) {
  for (int i = 0; i < n; ++i) m.Key(kDown);
}
void AddEntry(FakeMachine& m, const std::string& name, const std::string& number) {
  Menu(m, 'A');
  m.Type(name);
  m.Key(kEnter);
  m.Type("note " + name);
  m.Key(kEnter);
  m.Type(number);
  m.Key(kF1);
}

const std::string kGone = " That entry is no longer in the list.   Press a key to continue.";

TEST(TwoPrograms, NeitherUndoesTheOthersSaves) {
  ScreenApp files;  // the shared directory: Adam (1 call), Bob (2), Bill (3), Carol (4)
  Program2 a({
      [](FakeMachine& m) { Call(m); },     // Adam's count raised
      [](FakeMachine& m) { m.Key(kF6); },  // Redial on
      [](FakeMachine& m) { AddEntry(m, "Dora", "555-0104"); },
      [](FakeMachine& m) {  // Bill removed
        Menu(m, 'R');
        Down(m, 2);
        m.Keys({kF10, kEsc});
      },
      [](FakeMachine& m) {  // a call to Dora, whom the other program removed
        Down(m, 3);
        Call(m);
      },
      [](FakeMachine& m) {
        m.Key('x');
        AddEntry(m, "Eve", "555-0105");
      },
      [](FakeMachine& m) {  // the configuration form: 9600 baud
        Menu(m, 'C');
        m.Key(kDown);
        m.Type("9600");
        m.Key(kF1);
      },
      [](FakeMachine& m) {  // the highlighted entry (Eve) edited, not yet saved
        Menu(m, 'E');
        m.Key(kCtrlE);
        m.Type("Eve Smith");
      },
      [](FakeMachine& m) { m.Key(kF1); },  // saved after the other removed Eve
      [](FakeMachine& m) {
        m.Keys({'x', kF3});
      },
  });
  Program2 b({
      [](FakeMachine& m) {  // Bob's count raised
        Down(m, 1);
        Call(m);
      },
      [](FakeMachine& m) { m.Key(kF10); },  // Dial Prefix on
      [](FakeMachine& m) {                  // Carol edited
        Down(m, 2);
        Menu(m, 'E');
        m.Key(kCtrlE);
        m.Type("Caroline");
        m.Key(kF1);
      },
      [](FakeMachine& m) {  // Bill, whom the other program removed
        Menu(m, 'R');
        Down(m, 2);
        m.Key(kF10);
      },
      [](FakeMachine& m) {  // then Dora
        m.Key('x');
        Down(m, 3);
        m.Keys({kF10, kEsc});
      },
      [](FakeMachine& m) {  // sorted by name, descending
        Menu(m, 'S');
        m.Keys({kDown, kEnter});
      },
      [](FakeMachine& m) { m.Key(kF8); },  // Keypad Tones on
      [](FakeMachine& m) {                 // macro A
        Menu(m, 'W');
        m.Key(kCtrlE);
        m.Type("1-555-");
        m.Key(kF1);
      },
      [](FakeMachine& m) {  // Eve, first after the sort, removed
        Menu(m, 'R');
        m.Keys({kF10, kEsc});
      },
      [](FakeMachine& m) { m.Key(kF3); },
  });

  a.Turn();  // Adam called
  b.Turn();  // Bob called
  a.Turn();  // F6
  b.Turn();  // F10
  a.Turn();  // Dora added
  b.Turn();  // Caroline
  a.Turn();  // Bill removed
  b.Turn();  // Bill, gone
  EXPECT_EQ(b.Row(25).substr(0, kGone.size()), kGone) << b.Row(25);
  b.Turn();  // Dora removed
  a.Turn();  // Dora called
  EXPECT_EQ(a.Row(25).substr(0, kGone.size()), kGone) << a.Row(25);
  a.Turn();  // Eve added
  b.Turn();  // sorted
  b.Turn();  // F8
  a.Turn();  // 9600
  b.Turn();  // macro A
  a.Turn();  // the edit form open on Eve
  b.Turn();  // Eve removed
  a.Turn();  // the edit saved
  EXPECT_EQ(a.Row(25).substr(0, kGone.size()), kGone) << a.Row(25);
  a.Turn();
  EXPECT_EQ(a.Status(), 0);
  b.Turn();
  EXPECT_EQ(b.Status(), 0);

  EXPECT_EQ(files.dir.Read("qd.lst"), ListOf({{"Caroline", "note Carol", "555-0113", 4},
                                              {"Bob", "note Bob", "555-0111", 3},
                                              {"Adam", "note Adam", "555-0110", 2}}));
  EXPECT_EQ(files.dir.Read("qd.old"), ListOf({{"Adam", "note Adam", "555-0110", 2},
                                              {"Bob", "note Bob", "555-0111", 3},
                                              {"Caroline", "note Carol", "555-0113", 4},
                                              {"Eve", "note Eve", "555-0105", 0}}));
  const std::vector<std::string> config = files::SplitLines(files.dir.Read("qd.cnf"));
  ASSERT_EQ(config.size(), 27u);
  EXPECT_EQ(config[1], "9600");
  EXPECT_EQ(config[8], "1-555-");
  EXPECT_EQ(config[22], " 1 ");  // Keypad Tones
  EXPECT_EQ(config[23], " 0 ");  // Credit Card
  EXPECT_EQ(config[24], " 1 ");  // Dial Prefix
  EXPECT_EQ(config[25], " 1 ");  // Redial
  EXPECT_EQ(config[26], " 0 ");  // Note Taking
  const std::string log = files.dir.Read("qd.log");
  std::vector<std::string> called;
  for (const std::string& line : files::SplitLines(log))
    if (line.find("Dec 24, 2O26") != std::string::npos) called.push_back(line.substr(0, 4));
  EXPECT_EQ(called, (std::vector<std::string>{"Adam", "Bob ", "Dora"})) << log;
}

TEST(TwoPrograms, AnEntryForAListTheOtherFilledIsRefused) {
  std::vector<std::string> names;
  for (int i = 1; i < kListCapacity; ++i) names.push_back("N" + std::to_string(i));
  ScreenApp files(names);
  Program2 a({
      [](FakeMachine& m) {  // the form filled in, not yet saved
        Menu(m, 'A');
        m.Type("Late");
        m.Keys({kEnter, kEnter});
        m.Type("1");
      },
      [](FakeMachine& m) { m.Key(kF1); },
      [](FakeMachine& m) {
        m.Keys({'x', kF3});
      },
  });
  Program2 b({
      [](FakeMachine& m) { AddEntry(m, "Last", "2"); },
      [](FakeMachine& m) { m.Key(kF3); },
  });
  a.Turn();
  b.Turn();  // the 300th entry
  a.Turn();
  EXPECT_EQ(a.Row(25), " There is only enough room for 300 entries.   Press a key to continue." +
                           std::string(10, ' '));
  a.Turn();
  EXPECT_EQ(a.Status(), 0);
  b.Turn();
  EXPECT_EQ(b.Status(), 0);
  const PhoneList list = ParseListFile(files.dir.Read("qd.lst")).list;
  ASSERT_EQ(list.count(), kListCapacity);
  EXPECT_EQ(list.entries.back().name, "Last");
}

// Each form writes only the fields the user changed in it: what the other
// program saved in another field meanwhile stays.
TEST(TwoPrograms, FormsSaveOnlyTheFieldsChangedInThem) {
  ScreenApp files;
  auto retype = [](FakeMachine& m, int downs, const std::string& text) {
    Down(m, downs);
    m.Key(kCtrlE);
    m.Type(text);
    m.Key(kF1);
  };
  Program2 a({
      [](FakeMachine& m) { Menu(m, 'C'); },  // the configuration form open
      [&](FakeMachine& m) { retype(m, 3, "LESS"); },  // only the viewer changed
      [](FakeMachine& m) { Menu(m, 'W'); },  // the macro editor open
      [&](FakeMachine& m) { retype(m, 0, "1-555-"); },  // only macro A changed
      [](FakeMachine& m) { m.Key(kF3); },
  });
  Program2 b({
      [&](FakeMachine& m) {  // 9600 baud
        Menu(m, 'C');
        retype(m, 1, "9600");
      },
      [&](FakeMachine& m) {  // macro B
        Menu(m, 'W');
        retype(m, 1, "2-");
      },
      [](FakeMachine& m) { m.Key(kF3); },
  });
  a.Turn();  // A's form open on 2400
  b.Turn();  // 9600 saved
  a.Turn();  // A's viewer saved
  a.Turn();  // A's macro editor open
  b.Turn();  // macro B saved
  a.Turn();  // A's macro A saved
  a.Turn();
  EXPECT_EQ(a.Status(), 0);
  b.Turn();
  EXPECT_EQ(b.Status(), 0);
  const std::vector<std::string> config = files::SplitLines(files.dir.Read("qd.cnf"));
  ASSERT_EQ(config.size(), 27u);
  EXPECT_EQ(config[1], "9600");
  EXPECT_EQ(config[2], "LESS");
  EXPECT_EQ(config[8], "1-555-");
  EXPECT_EQ(config[9], "2-");
  EXPECT_EQ(config[10], "");
}

}  // namespace
}  // namespace telorin::testing

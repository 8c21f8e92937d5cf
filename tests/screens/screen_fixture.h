// The program with a configuration and a list in a scratch directory, for the
// scenario tests of the list-upkeep screens.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

#include "support/app.h"
#include "platform/files.h"
#include "platform/keycodes.h"

namespace telorin::testing {

// While it lives, no file can grow past `bytes`: writes beyond fail as on a
// full disk (root included).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit tiny = old_;
    tiny.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &tiny);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
};

// `text` (UTF-8) n times.
inline std::string Rep(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}
inline std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Entries as the list file holds them: name, note, number, calls.
struct Row {
  std::string name, note, number;
  int calls = 0;
};

inline std::string ListOf(const std::vector<Row>& rows) {
  PhoneList l;
  for (const Row& r : rows) l.entries.push_back(MakeEntry(r.name, r.note, r.number, r.calls));
  return FormatList(l);
}

struct ScreenApp : App {
  // The default list: Adam (1 call), Bob (2), Bill (3), Carol (4).
  explicit ScreenApp(const std::vector<std::string>& names = {"Adam", "Bob", "Bill", "Carol"}) {
    dir.Write("qd.cnf", DefaultConfigFile());
    dir.Write("qd.lst", ListFile(names));
  }
  ScreenApp(const std::string& listFile, const std::string& configFile) {
    dir.Write("qd.cnf", configFile);
    dir.Write("qd.lst", listFile);
  }

  // Opens the options menu and picks the item with this hot letter. After a
  // sort, whose passes take in (and drop) what is typed meanwhile, give the
  // typist a moment: afterMs.
  void Menu(char letter, Millis afterMs = 0) {
    m.Key(key::kF1, afterMs);
    m.Keys({letter, key::kEnter});
  }

  // The whole screen, for failure messages.
  std::string Screen() const {
    std::string s;
    for (int r = 1; r <= kScreenRows; ++r) s += std::to_string(r) + ": " + Row(r) + "\n";
    return s;
  }

  // The names of the list file's entries, in file order.
  std::vector<std::string> FileNames(const std::string& file = "qd.lst") const {
    std::vector<std::string> names;
    for (const PhoneEntry& e : ParseList(files::SplitLines(dir.Read(file))).list.entries) {
      names.push_back(e.name);
    }
    return names;
  }
};

}  // namespace telorin::testing

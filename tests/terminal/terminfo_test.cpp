// The terminal-description reader: hand-made descriptions in both number
// layouts, damaged ones, and every description of the installed database
// against what the terminal library reads from it.
#include "platform/posix/terminal/terminfo.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/posix/terminal/terminal_caps.h"

namespace telorin::terminal {
namespace {

// A compiled description built field by field.
struct Entry {
  // Selects the leading magic number and the width of the numbers: four bytes each when set, two
  // otherwise. String offsets take two bytes in both layouts.
  bool wide = false;
  std::vector<int> numbers{};
  // A negative offset points at nothing: the cases use -1 for an absent string and -2 for a
  // cancelled one, and both must read back as empty.
  std::vector<int> offsets{};  // of the strings, into `table`
  std::string table{};
  bool extended = false;
  std::vector<int> extOffsets{};  // of the extended strings' values
  std::vector<int> extNames{};    // of their names, after the values present
  std::string extTable{};         // values, then names
  int extBools = 0;               // extended booleans (and their names) before
  // Length the finished bytes are clipped to, for damaged descriptions; npos keeps them whole.
  std::size_t cutTo = std::string::npos;
};

// Low byte first, whatever the host's order. The unsigned cast gives negative markers their stored
// form: -1 becomes ff ff, -2 becomes fe ff.
void Put16(std::string& out, int v) {
  const auto u = static_cast<std::uint16_t>(v);
  out += static_cast<char>(u & 0xff);
  out += static_cast<char>(u >> 8);
}

// 16777216 becomes 00 00 00 01, a value the two-byte layout could not hold.
void Put32(std::string& out, int v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((u >> shift) & 0xff);
}

// Lays the sections out in file order: header, names, booleans, numbers, string offsets, string
// table, then the optional extended section. The counts come from the vectors, so an entry cannot
// disagree with its own header; damage comes from cutTo or from bad offsets.
std::string Bytes(const Entry& e) {
  std::string out;
  const std::string names = "test|a test type";
  Put16(out, e.wide ? 01036 : 0432);
  Put16(out, static_cast<int>(names.size() + 1));
  Put16(out, 2);  // booleans
  Put16(out, static_cast<int>(e.numbers.size()));
  Put16(out, static_cast<int>(e.offsets.size()));
  Put16(out, static_cast<int>(e.table.size()));
  out += names;
  out += '\0';
  out += std::string(2, '\1');
  // Numbers start on an even offset. Here 12 header bytes, 17 of names with their NUL and 2
  // booleans make 31, so one filler byte moves them to 32.
  if (out.size() % 2 != 0) out += '\0';
  for (int n : e.numbers) e.wide ? Put32(out, n) : Put16(out, n);
  for (int o : e.offsets) Put16(out, o);
  out += e.table;
  if (e.extended) {
    // The extended header has to start even too: one offset and the 7-byte table end at 41, so it
    // begins at 42.
    if (out.size() % 2 != 0) out += '\0';
    Put16(out, e.extBools);
    Put16(out, 0);
    Put16(out, static_cast<int>(e.extOffsets.size()));
    // Counts values and names together, absent values included: three values and four names give
    // 7.
    Put16(out, static_cast<int>(e.extOffsets.size() + e.extNames.size()));
    Put16(out, static_cast<int>(e.extTable.size()));
    out += std::string(static_cast<std::size_t>(e.extBools), '\1');
    if (out.size() % 2 != 0) out += '\0';
    for (int o : e.extOffsets) Put16(out, o);
    // Name offsets count from the end of the values present, not from the start of the table. With
    // "x1" and "yz" taking 6 bytes, name offset 3 means byte 9, where "Ss" begins.
    for (int o : e.extNames) Put16(out, o);
    out += e.extTable;
  }
  return out.substr(0, e.cutTo);
}

TEST(TermInfo, ReadsNumbersStringsAndExtendedCapabilities) {
  struct Case {
    const char* what;
    Entry entry;
    bool parses;
    std::vector<int> numbers;          // expected at 0, 1, 2, 3
    std::vector<std::string> strings;  // expected at 0, 1, 2, 3
    std::vector<std::pair<std::string, std::string>> extended;
  };
  // Joined piece by piece because a single literal would end at its first NUL. "ab" starts at
  // offset 4, after three bytes and a NUL.
  const std::string table = std::string("\x1b[A") + '\0' + "ab" + '\0';
  const Case cases[] = {
      {"short numbers", {.numbers = {80, -1, -2}, .offsets = {0, -1, 4}, .table = table}, true,
       {80, -1, -2, -1}, {"\x1b[A", "", "ab", ""}, {}},
      {"long numbers", {.wide = true, .numbers = {16777216, -1}, .offsets = {4}, .table = table},
       true, {16777216, -1, -1, -1}, {"ab", "", "", ""}, {}},
      {"a negative short number", {.numbers = {-5}}, true, {-5, -1, -1, -1}, {"", "", "", ""}, {}},
      {"cancelled string, offset past the table, no NUL",
       {.offsets = {-2, 40, 4}, .table = std::string("abcdefg")}, true, {-1, -1, -1, -1},
       {"", "", "", ""}, {}},
      {"extended strings after the extended booleans",
       {.offsets = {0},
        .table = table,
        .extended = true,
        .extOffsets = {0, -1, 3},
        .extNames = {0, 3, 6, 11},  // one boolean's name, then the three strings'
        .extTable = std::string("x1") + '\0' + "yz" + '\0' + "AX" + '\0' + "Ss" + '\0' + "Nope" +
                    '\0' + "kEND5" + '\0',
        .extBools = 1},
       true, {-1, -1, -1, -1}, {"\x1b[A", "", "", ""}, {{"Ss", "x1"}, {"kEND5", "yz"}}},
      {"a cut extended section is left out",
       {.offsets = {0},
        .table = table,
        .extended = true,
        .extOffsets = {0},
        .extNames = {3},
        .extTable = std::string("x1") + '\0' + "Ss" + '\0',
        .cutTo = 59},  // in the extended table
       true, {-1, -1, -1, -1}, {"\x1b[A", "", "", ""}, {}},
      {"cut in the string table", {.offsets = {0}, .table = table, .cutTo = 40}, false, {}, {}, {}},
      {"cut in the header", {.cutTo = 7}, false, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TermInfo info;
    const std::string bytes = Bytes(c.entry);
    ASSERT_EQ(info.Parse(bytes), c.parses);
    // Failing cases carry empty expectation lists, so indexing them below would run out of range.
    if (!c.parses) continue;
    // Goes past the end of the shorter lists on purpose: with three numbers stored, index 3 must
    // give -1 and an empty string rather than a stray read.
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(info.Number(i), c.numbers[static_cast<std::size_t>(i)]) << i;
      EXPECT_EQ(info.String(i), c.strings[static_cast<std::size_t>(i)]) << i;
    }
    for (const auto& [name, value] : c.extended) EXPECT_EQ(info.Extended(name), value) << name;
    // In the extended case this name is present but its value offset is -1; elsewhere the name
    // does not occur at all.
    EXPECT_EQ(info.Extended("Nope"), "");
    EXPECT_EQ(info.Extended("AX"), "");  // a boolean's name has no string
  }
  // A description that is none leaves nothing of the one read before.
  TermInfo reused;
  ASSERT_TRUE(reused.Parse(Bytes(cases[0].entry)));
  std::string wrongMagic = Bytes(cases[0].entry);
  // Changes the low magic byte alone, so the rest is still a well-formed description and the magic
  // is the reason for refusal.
  wrongMagic[0] = 0x1b;
  EXPECT_FALSE(reused.Parse(wrongMagic));
  // The first parse had stored 80 here, so -1 shows that the failed parse cleared it.
  EXPECT_EQ(reused.Number(0), -1);
  EXPECT_EQ(reused.String(0), "");
}

TEST(TermInfo, GenericAndHardCopyTypesAreNotUsable) {
  // Booleans 0 .. 7 of a description; "gn" is the seventh, "hc" the eighth.
  struct Case {
    std::string flags;
    bool usable;
  };
  const Case cases[] = {
      {std::string(8, '\0'), true},
      {std::string(6, '\0') + '\1' + '\0', false},
      {std::string(7, '\0') + '\1', false},
      {std::string(6, '\0'), true},  // a description with fewer booleans
  };
  for (const Case& c : cases) {
    std::string bytes;
    const std::string names = "t";
    Put16(bytes, 0432);
    Put16(bytes, 2);
    Put16(bytes, static_cast<int>(c.flags.size()));
    // No numbers, no strings and an empty string table, so the bytes can end right after the
    // booleans.
    for (int i = 0; i < 3; ++i) Put16(bytes, 0);
    bytes += names + '\0' + c.flags;
    TermInfo info;
    ASSERT_TRUE(info.Parse(bytes));
    // The flags are NUL and 1 bytes, which PrintToString makes readable in a failure message.
    EXPECT_EQ(info.Usable(), c.usable) << testing::PrintToString(c.flags);
  }
}

// The names with separators or dots could lead a path lookup out of the database directory. The
// test accepts any result but kFound, so it does not fix which failure is reported.
TEST(TermInfo, NamesThatAreNoFileNameAreUnknownTypes) {
  TermInfo info;
  for (const char* term : {"", ".", "..", "../xterm", "x/xterm", "a:b", "no-such-terminal-type"}) {
    SCOPED_TRACE(term);
    EXPECT_NE(ReadTermInfo(term, info), TermInfoFound::kFound);
  }
}

// What the terminal library reads for the capabilities the program uses.
struct Read {
  int colours;
  // In the order of UsedStrings, with an empty string for a missing capability, so that two reads
  // compare position by position.
  std::vector<std::string> strings;
  bool operator==(const Read&) const = default;
};

// Both readers walk this list, which is what makes their string vectors comparable.
std::vector<std::string> UsedStrings() {
  std::vector<std::string> names;
  for (const KeyCap& k : KeyCapNames()) names.push_back(k.name);
  for (const char* n : {"Ss", "hpa", "civis", "cnorm", "kmous", "acsc", "smacs", "rmacs", "enacs"})
    names.push_back(n);
  return names;
}

bool LibraryRead(const std::string& term, Read& out) {
  int status = 0;
  // Passing a status pointer makes setupterm return an error; with a null one it would print a
  // message and end the test program.
  if (setupterm(term.c_str(), STDOUT_FILENO, &status) != OK) return false;
  out.colours = tigetnum("colors");
  out.strings.clear();
  for (const std::string& name : UsedStrings()) {
    const char* s = tigetstr(name.c_str());
    // tigetstr returns null for an absent or cancelled string and the pointer -1 for a name that
    // is no string capability. Both become empty, as in the own reader.
    out.strings.push_back(s == nullptr || s == reinterpret_cast<const char*>(-1) ? "" : s);
  }
  // Frees this terminal's data before the next name is loaded. The strings were copied out above,
  // since tigetstr points into that data.
  del_curterm(cur_term);
  return true;
}

int IndexOf(const std::string& name) {
  for (const KeyCap& k : KeyCapNames())
    if (name == k.name) return k.index;
  const std::pair<const char*, int> others[] = {
      {"hpa", cap::kColumnAddress}, {"civis", cap::kCursorInvisible},
      {"cnorm", cap::kCursorNormal}, {"kmous", cap::kKeyMouse},
      {"acsc", cap::kAcsChars},     {"smacs", cap::kEnterAcs},
      {"rmacs", cap::kExitAcs},     {"enacs", cap::kEnableAcs}};
  for (const auto& [n, index] : others)
    if (name == n) return index;
  // "Ss" ends here: it has no predefined index, so OwnRead looks it up by name.
  return -1;  // extended
}

Read OwnRead(const TermInfo& info) {
  Read out{info.Number(cap::kColours), {}};
  for (const std::string& name : UsedStrings()) {
    const int index = IndexOf(name);
    out.strings.push_back(index >= 0 ? info.String(index) : info.Extended(name));
  }
  return out;
}

TEST(TermInfo, EveryInstalledDescriptionReadsAsTheTerminalLibraryReadsIt) {
  namespace fs = std::filesystem;
  // A set, so a type found in several directories is compared once.
  std::set<std::string> terms;
  for (const std::string& dir : TermInfoDirs()) {
    // With an error code, a directory that is missing or unreadable gives an empty range instead
    // of an exception.
    std::error_code ec;
    for (const fs::directory_entry& sub : fs::directory_iterator(dir, ec))
      for (const fs::directory_entry& file : fs::directory_iterator(sub.path(), ec))
        if (file.is_regular_file()) terms.insert(file.path().filename().string());
  }
  if (terms.empty()) GTEST_SKIP() << "no terminal database is installed";
  int compared = 0;
  for (const std::string& term : terms) {
    SCOPED_TRACE(term);
    Read theirs;
    TermInfo info;
    // Usable counts as part of success because setupterm also refuses generic and hard-copy types;
    // without it those would look like disagreements.
    const bool ours = ReadTermInfo(term, info) == TermInfoFound::kFound && info.Usable();
    if (!LibraryRead(term, theirs)) {
      EXPECT_FALSE(ours);
      continue;
    }
    ASSERT_TRUE(ours);
    EXPECT_EQ(OwnRead(info), theirs);
    ++compared;
  }
  // Keeps the test from passing when names were found but the library could load none of them.
  EXPECT_GT(compared, 0);
  std::printf("%d descriptions compared\n", compared);
}

}  // namespace
}  // namespace telorin::terminal

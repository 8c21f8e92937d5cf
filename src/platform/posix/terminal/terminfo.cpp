/*
 * Finds a compiled terminal description in the database directories and answers capability lookups
 * from it. ReadTermInfo builds the directory list, loads each candidate file and hands it to
 * TermInfo::Parse, which keeps the bytes and records where each section starts. The lookups decode
 * from those bytes at each call and rely on the bounds Parse has checked, so they are meant for
 * use after it returned true.
 */
#include "platform/posix/terminal/terminfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace telorin::terminal {
namespace {

// Octal, and stored low byte first: 0432 is 0x011A, so such a file begins with the bytes 1A 01.
constexpr int kMagic16 = 0432;   // numbers in two bytes
constexpr int kMagic32 = 01036;  // numbers in four bytes
constexpr std::size_t kMostBytes = 65536;

// The system's own directories, searched after the environment's.
constexpr const char* kSystemDirs[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
constexpr const char* kDefaultDir = "/usr/share/terminfo";

// The result is signed, so FF FF gives -1 (absent) and FE FF gives -2 (cancelled). The caller
// makes sure that both bytes exist.
int ShortAt(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[at + i])); };
  return static_cast<std::int16_t>(byte(0) | byte(1) << 8);
}

int LongAt(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) {
    // Unsigned 32-bit, so that shifting the top byte by 24 cannot overflow an int.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
  };
  return static_cast<std::int32_t>(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
}

// Little-endian fields read in order; any read past the end fails them all.
class Fields {
 public:
  explicit Fields(std::string_view bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }
  std::size_t at() const { return at_; }
  std::size_t left() const { return ok_ ? bytes_.size() - at_ : 0; }

  int Short() {
    if (!Has(2)) return 0;
    at_ += 2;
    return ShortAt(bytes_, at_ - 2);
  }
  // Where `n` bytes start; they are passed over.
  std::size_t Skip(int n) {
    // The start is returned even on failure, so a run of skips can be checked once with ok()
    // before any of the positions is used.
    const std::size_t from = at_;
    if (n >= 0 && Has(static_cast<std::size_t>(n))) at_ += static_cast<std::size_t>(n);
    else ok_ = false;
    return from;
  }
  // Evenness counts from the start of the file: a 12-byte header, 15 bytes of names and 38 flags
  // end at 65, so one padding byte is passed over.
  void Align() {
    if (at_ % 2 != 0) Skip(1);
  }

 private:
  bool Has(std::size_t n) {
    // at_ never passes the end, so the subtraction cannot wrap.
    if (ok_ && bytes_.size() - at_ >= n) return true;
    ok_ = false;
    return false;
  }

  std::string_view bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// The text at `offset` of a string table, up to its NUL; none when the
// offset is negative (absent, cancelled), past the table, or has no NUL.
bool TextAt(std::string_view table, int offset, std::string_view& text) {
  if (offset < 0 || static_cast<std::size_t>(offset) >= table.size()) return false;
  const std::size_t end = table.find('\0', static_cast<std::size_t>(offset));
  if (end == std::string_view::npos) return false;
  text = table.substr(static_cast<std::size_t>(offset), end - static_cast<std::size_t>(offset));
  return true;
}

bool ReadFile(const std::string& path, std::string& bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  bytes.clear();
  char buf[4096];
  ssize_t n;
  // A read error ends the loop like the end of the file, and a file over the limit is cut short;
  // Parse judges what was read.
  while (bytes.size() < kMostBytes && (n = read(fd, buf, sizeof buf)) > 0)
    bytes.append(buf, static_cast<std::size_t>(n));
  close(fd);
  return true;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool TermInfo::Parse(std::string file) {
  *this = TermInfo{};
  // Moved in before the view is taken, because every recorded position refers to file_.
  file_ = std::move(file);
  const std::string_view bytes(file_);
  Fields f(bytes);
  // A file too short for this field gives 0, which matches neither magic number.
  const int magic = f.Short();
  if (magic != kMagic16 && magic != kMagic32) return false;
  wide_ = magic == kMagic32;
  const int nameSize = f.Short();
  flagCount_ = f.Short();
  numberCount_ = f.Short();
  stringCount_ = f.Short();
  const int tableSize = f.Short();
  if (!f.ok() || nameSize < 0 || flagCount_ < 0 || numberCount_ < 0 || stringCount_ < 0 ||
      tableSize < 0)
    return false;
  f.Skip(nameSize);
  flagsAt_ = f.Skip(flagCount_);
  f.Align();
  // Counts come from signed 16-bit fields, at most 32767, so these products fit an int.
  numbersAt_ = f.Skip(numberCount_ * (wide_ ? 4 : 2));
  offsetsAt_ = f.Skip(stringCount_ * 2);
  table_ = {f.Skip(tableSize), static_cast<std::size_t>(tableSize)};
  // This one check covers all the sections, so the lookups need only compare an index with its
  // count.
  if (!f.ok()) return false;

  // The extended capabilities; left out when missing or malformed.
  f.Align();
  if (f.left() < 10) return true;
  const int extBools = f.Short(), extNumbers = f.Short(), extStrings = f.Short();
  f.Short();  // the count of table items: the strings and all the names
  const int extTableSize = f.Short();
  if (extBools < 0 || extNumbers < 0 || extStrings < 0 || extTableSize < 0) return true;
  f.Skip(extBools);
  f.Align();
  f.Skip(extNumbers * (wide_ ? 4 : 2));
  const std::size_t valuesAt = f.Skip(extStrings * 2);
  // Names are listed for booleans, then numbers, then strings, hence the slot extBools +
  // extNumbers + i below.
  const std::size_t namesAt = f.Skip((extBools + extNumbers + extStrings) * 2);
  const std::size_t extTableAt = f.Skip(extTableSize);
  if (!f.ok()) return true;
  const std::string_view table = bytes.substr(extTableAt, static_cast<std::size_t>(extTableSize));
  // The names follow the values that are present.
  std::size_t base = 0;
  // Values "ab" and "c" take 3 + 2 bytes with their NULs, so the names begin at 5; an absent value
  // adds nothing.
  for (int i = 0; i < extStrings; ++i) {
    std::string_view text;
    if (TextAt(table, ShortAt(bytes, valuesAt + 2 * static_cast<std::size_t>(i)), text))
      base += text.size() + 1;
  }
  // Values that share text are counted twice and can push base past the table, where substr would
  // throw.
  const std::string_view names = table.substr(std::min(base, table.size()));
  for (int i = 0; i < extStrings; ++i) {
    std::string_view value, name;
    const std::size_t nameSlot = static_cast<std::size_t>(extBools + extNumbers + i);
    if (!TextAt(table, ShortAt(bytes, valuesAt + 2 * static_cast<std::size_t>(i)), value) ||
        !TextAt(names, ShortAt(bytes, namesAt + 2 * nameSlot), name))
      continue;
    // Both views point into file_, so the pointer difference is a position, which stays right when
    // the object is copied or moved.
    const auto span = [&bytes](std::string_view piece) {
      return Span{static_cast<std::size_t>(piece.data() - bytes.data()), piece.size()};
    };
    extended_.emplace_back(span(name), span(value));
  }
  return true;
}

bool TermInfo::Flag(int index) const {
  return index >= 0 && index < flagCount_ && file_[flagsAt_ + static_cast<std::size_t>(index)] == 1;
}

int TermInfo::Number(int index) const {
  // A description may hold fewer numbers than the index asks for; that reads as absent.
  if (index < 0 || index >= numberCount_) return -1;
  const std::size_t at = numbersAt_ + static_cast<std::size_t>(index) * (wide_ ? 4 : 2);
  return wide_ ? LongAt(file_, at) : ShortAt(file_, at);
}

std::string TermInfo::String(int index) const {
  std::string_view text;
  if (index < 0 || index >= stringCount_ ||
      !TextAt(Piece(table_), ShortAt(file_, offsetsAt_ + 2 * static_cast<std::size_t>(index)),
              text))
    return {};
  return std::string(text);
}

std::string TermInfo::Extended(std::string_view name) const {
  for (const auto& [n, value] : extended_)
    if (Piece(n) == name) return std::string(Piece(value));
  return {};
}

std::vector<std::string> TermInfoDirs() {
  std::vector<std::string> dirs;
  // Keeps the first place of a repeated directory, so the search order is that of first mention.
  const auto add = [&dirs](std::string dir) {
    if (dir.empty()) dir = kDefaultDir;
    for (const std::string& d : dirs)
      if (d == dir) return;
    dirs.push_back(std::move(dir));
  };
  if (getuid() == geteuid() && getgid() == getegid()) {
    if (const char* t = std::getenv("TERMINFO"); t != nullptr && *t != '\0') add(t);
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
      add(std::string(home) + "/.terminfo");
    if (const char* list = std::getenv("TERMINFO_DIRS"); list != nullptr && *list != '\0') {
      const std::string_view all(list);
      std::size_t from = 0;
      for (;;) {
        // "a::b" gives "a", an empty element and "b"; add turns the empty one into the default
        // directory.
        const std::size_t to = all.find(':', from);
        add(std::string(all.substr(from, to == std::string_view::npos ? to : to - from)));
        if (to == std::string_view::npos) break;
        from = to + 1;
      }
    }
  }
  for (const char* d : kSystemDirs) add(d);
  return dirs;
}

TermInfoFound ReadTermInfo(const std::string& term, TermInfo& info) {
  // The name becomes part of a path, so a slash or a dot name must not lead elsewhere, and term[0]
  // below needs a character.
  if (term.empty() || term == "." || term == ".." ||
      term.find_first_of("/:") != std::string::npos)
    return TermInfoFound::kUnknownType;
  const std::vector<std::string> dirs = TermInfoDirs();
  std::string bytes;
  for (const std::string& dir : dirs) {
    // A file that does not parse is passed over and the next directory is tried.
    if (ReadFile(dir + "/" + term[0] + "/" + term, bytes) && info.Parse(std::move(bytes)))
      return TermInfoFound::kFound;
  }
  // One existing directory is enough to blame the type rather than a lack of any database.
  for (const std::string& dir : dirs)
    if (IsDirectory(dir)) return TermInfoFound::kUnknownType;
  return TermInfoFound::kNoDatabase;
}

}  // namespace telorin::terminal

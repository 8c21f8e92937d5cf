// Readings of a directory's names, and the one reading of the working
// directory that a HeldListing keeps.
#include <dirent.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/posix/files/files_internal.h"

namespace telorin::files {

namespace {

int heldCount = 0;                                  // HeldListing objects alive
std::optional<std::vector<internal::Listed>> held;  // the working directory's entries
int readings = 0;

bool ReadNames(const std::string& dir, std::vector<internal::Listed>& names) {
  internal::DirHandle handle(::opendir(dir.c_str()));
  if (!handle) return false;
  ++readings;
  while (const dirent* e = ::readdir(handle.get())) names.push_back({e->d_name, e->d_type});
  return true;
}

}  // namespace

namespace internal {

// Appends to names and leaves what is already there. Only "." is ever kept, and only while some
// HeldListing is alive; with heldCount at 0 each call reads the directory afresh.
bool ListNames(const std::string& dir, std::vector<Listed>& names) {
  if (dir != ".") return ReadNames(dir, names);
  if (held) {
    names.insert(names.end(), held->begin(), held->end());
    return true;
  }
  if (heldCount == 0) return ReadNames(dir, names);
  // Read into a vector of its own: names may already hold entries of the caller's, which must not
  // get into held, and a failed open leaves held unset, so that the next call tries again.
  std::vector<Listed> read;
  if (!ReadNames(dir, read)) return false;
  held = std::move(read);
  names.insert(names.end(), held->begin(), held->end());
  return true;
}

// Takes one name, compared byte for byte, out of the kept reading, which spares reading the whole
// directory again.
void Unlisted(const std::string& name) {
  if (!held) return;
  auto at =
      std::find_if(held->begin(), held->end(), [&name](const Listed& e) { return e.name == name; });
  if (at != held->end()) held->erase(at);
}

void ForgetListing() { held.reset(); }

int DirectoryReadings() { return readings; }

}  // namespace internal

HeldListing::HeldListing() { ++heldCount; }

HeldListing::~HeldListing() {
  if (--heldCount == 0) held.reset();
}

}  // namespace telorin::files

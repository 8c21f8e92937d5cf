/*
 * The constructor makes a uniquely named directory and moves the process into it; the destructor
 * moves back and deletes it. The other methods build their paths from the stored directory, not
 * from the current one. The working directory belongs to the whole process, so nested objects must
 * end in reverse order of creation.
 */
#include "support/scratch_dir.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/files.h"

namespace telorin::testing {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  std::string tmpl = (fs::temp_directory_path() / "telorin-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated buffer.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
  previous_ = fs::current_path().string();
  fs::current_path(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error_code overloads keep the destructor from throwing.
  fs::current_path(previous_, ec);
  // A test may have removed the owner's rights, without which the entries could not be listed or
  // deleted.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

void ScratchDir::Write(const std::string& name, const std::string& contents) const {
  std::ofstream out(fs::path(path_) / name, std::ios::binary | std::ios::trunc);
  out << contents;
  if (!out) throw std::runtime_error("cannot write " + name);
}

std::string ScratchDir::Read(const std::string& name) const {
  std::ifstream in(fs::path(path_) / name, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool ScratchDir::Has(const std::string& name) const { return fs::exists(fs::path(path_) / name); }

int ScratchDir::Mode(const std::string& name) const {
  std::error_code ec;
  auto st = fs::status(fs::path(path_) / name, ec);
  if (ec || !fs::exists(st)) return -1;
  // The mask keeps the set-user-ID, set-group-ID and sticky bits too.
  return static_cast<int>(st.permissions()) & 07777;
}

std::string ScratchDir::Listing() const {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(path_)) {
    std::string name = e.path().filename().string();
    if (name != files::kSaveLockFile) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

}  // namespace telorin::testing

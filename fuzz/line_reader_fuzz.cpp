// Line splitting (whole and streamed) and the name-mask matcher on arbitrary bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/line_reader.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Every line ending (CR LF, CR, LF) as CR LF, and one after a last line without any.
std::string Normalised(const std::string& in) {
  std::string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '\r' || in[i] == '\n') {
      if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n') ++i;
      out += "\r\n";
    } else {
      out += in[i];
    }
  }
  if (!in.empty() && in.back() != '\r' && in.back() != '\n') out += "\r\n";
  return out;
}

std::string Cased(std::string s, bool upper) {
  for (char& c : s) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return s;
}

void CheckLines(const std::string& data) {
  std::string joined;
  for (const std::string& line : telorin::files::SplitLines(data)) {
    Check(line.find_first_of("\r\n") == std::string::npos);
    joined += line + "\r\n";
  }
  Check(joined == Normalised(data));
  // Read as a stream in pieces of any size: the same lines (none is cut at
  // the reader's longest line in an input this size).
  if (data.size() > telorin::LineReader::kMaxLine) return;
  const std::size_t piece = data.empty() ? 1 : 1 + static_cast<unsigned char>(data[0]) % 7;
  std::size_t at = 0;
  telorin::LineReader reader([&](char* buf, std::size_t n) {
    const std::size_t take = std::min({n, piece, data.size() - at});
    data.copy(buf, take, at);
    at += take;
    return take;
  });
  std::vector<std::string> streamed;
  std::string line;
  while (reader.Next(line)) streamed.push_back(line);
  Check(streamed == telorin::files::SplitLines(data));
}

void CheckMask(const std::string& mask, const std::string& name) {
  using telorin::files::MaskMatches;
  using telorin::files::MaskSplit;
  const bool matches = MaskMatches(mask, name);
  Check(MaskMatches(Cased(mask, true), Cased(name, false)) == matches);
  Check(MaskMatches("*", name) && MaskMatches("*.*", name));
  if (mask.find_first_of("*?") == std::string::npos && (mask.empty() || mask.back() != '.')) {
    Check(matches == (Cased(mask, false) == Cased(name, false)));
  }
  std::size_t split = MaskSplit(mask, name);
  Check((split != std::string::npos) == matches);
  if (matches) Check(split == name.size() || (split < name.size() && name[split] == '.'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string data(reinterpret_cast<const char*>(bytes), size);
  CheckLines(data);
  // A mask and a name, separated by the first NUL, each no longer than a file name can be.
  std::size_t nul = data.find('\0');
  std::string mask = data.substr(0, nul).substr(0, 255);
  std::string name = nul == std::string::npos ? "" : data.substr(nul + 1).substr(0, 255);
  CheckMask(mask, name);
  return 0;
}

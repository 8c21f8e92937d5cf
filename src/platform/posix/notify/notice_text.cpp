#include "platform/posix/notify/notice_text.h"

#include <cstdint>

#include "platform/cp437.h"

namespace telorin {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The length of the UTF-8 sequence at s[i] when it is well formed, else 0.
std::size_t SequenceLength(std::string_view s, std::size_t i, char32_t& cp) {
  const auto b = [&](std::size_t k) { return static_cast<std::uint8_t>(s[i + k]); };
  const std::uint8_t lead = b(0);
  std::size_t n = 0;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
    cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    cp = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    cp = lead & 0x07u;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0u) != 0x80u) return 0;
    cp = (cp << 6) | (b(k) & 0x3Fu);
  }
  const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  if (overlong || surrogate || cp > 0x10FFFF) return 0;
  return n;
}

// Well-formed UTF-8 without controls (C0, DEL, C1), blanks cut at both ends,
// markup characters as entities when asked.
std::string Clean(std::string_view s, bool markup) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    const std::size_t n = SequenceLength(s, i, cp);
    if (n == 0) {
      AppendUtf8(out, kReplacement);
      ++i;
      continue;
    }
    i += n;
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) continue;
    if (markup && cp == '&') {
      out += "&amp;";
    } else if (markup && cp == '<') {
      out += "&lt;";
    } else if (markup && cp == '>') {
      out += "&gt;";
    } else {
      AppendUtf8(out, cp);
    }
  }
  const std::size_t first = out.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

}  // namespace

NoticeText MakeNoticeText(CallNotice kind, std::string_view name, std::string_view number,
                          bool markup) {
  NoticeText t;
  switch (kind) {
    case CallNotice::kIncoming:
      t.summary = "Incoming call";
      t.category = "call.incoming";
      break;
    case CallNotice::kMissed:
      t.summary = "Missed call";
      t.category = "call.unanswered";
      break;
    case CallNotice::kBlocked:
      // The call was taken and hung up: it ended, and it wants no call back.
      t.summary = "Blocked call";
      t.category = "call.ended";
      break;
  }
  const std::string n = Clean(name, markup), d = Clean(number, markup);
  t.body = n.empty() ? d : d.empty() ? n : n + "\n" + d;
  return t;
}

}  // namespace telorin

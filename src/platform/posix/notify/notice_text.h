// What a call notice says: summary, body and category, from the call's kind,
// the caller's name and number (UTF-8).
#pragma once

#include <string>
#include <string_view>

#include "platform/call_notices.h"

namespace telorin {

constexpr const char* kNoticeApp = "Telorin";

struct NoticeText {
  std::string summary;   // "Incoming call", "Missed call", "Blocked call"
  std::string body;      // the name and the number, a line each (the ones known)
  std::string category;  // "call.incoming", "call.unanswered", "call.ended"
  friend bool operator==(const NoticeText&, const NoticeText&) = default;
};

// `markup`: the desktop reads the body as markup, so "&", "<" and ">" are
// written as entities. Bytes that are no UTF-8 become U+FFFD, control
// characters go, and blanks at both ends of each part are cut.
NoticeText MakeNoticeText(CallNotice kind, std::string_view name, std::string_view number,
                          bool markup);

}  // namespace telorin

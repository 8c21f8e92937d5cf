// vCard 3.0 as the list's export.
#pragma once

#include <string>

namespace telorin::contacts {

// A vCard 3.0 card (CR LF line ends, folded at 75 bytes) with FN, N, TEL and,
// when there is one, NOTE. UTF-8 text.
std::string VcardCard(const std::string& name, const std::string& note, const std::string& number);

}  // namespace telorin::contacts

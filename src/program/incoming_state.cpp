/*
 * Looks a number up in the list in memory and in the other lists, which load at the first lookup
 * and go at CallOver.
 */
#include "program/incoming_state.h"

#include "program/state.h"

namespace telorin {

std::string ListLookups::ListName(const std::string& number) {
  if (!others_) others_.emplace(ListFileName(p_));
  return number.empty() ? std::string() : ListNameForNumber(p_.phoneList, *others_, number, Country());
}

const LineCountry* ListLookups::Country() const {
  return p_.lineCountry ? &*p_.lineCountry : nullptr;
}

}  // namespace telorin

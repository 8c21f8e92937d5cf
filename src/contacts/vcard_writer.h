// vCard 3.0 as the list's export.
#pragma once

#include <string>

#include "contacts/contact.h"

namespace telorin::contacts {

// A vCard 3.0 card (CR LF line ends, folded at 75 bytes, UTF-8 text) for one
// contact: FN the name as given; N its family and given names, a bracketed
// part at its end left out ("Baker, Ann" and "Ann Baker" both give
// "Baker;Ann"); one TEL per number, typed as its type says (see
// TypeWrittenPlainly), VOICE when it has none; NOTE when there is one.
std::string VcardCard(const Contact& contact);

// The same for a contact with one untyped number.
std::string VcardCard(const std::string& name, const std::string& note, const std::string& number);

// True when a number's type reads back from the card exactly as given: one
// or more lower-case words of ASCII letters, digits and '-', one blank
// between them, none a word that says nothing about which telephone it is
// ("voice", "pref", "x-...") nor "cell" (it reads back as "mobile").
bool TypeWrittenPlainly(const std::string& type);

}  // namespace telorin::contacts

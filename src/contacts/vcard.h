// vCard 2.1, 3.0 and 4.0 as phones, mail programs and web address books write
// them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "contacts/contact.h"

namespace telorin::contacts {

// True when the text (after a UTF-8 byte-order mark and blank lines) begins
// with BEGIN:VCARD.
bool LooksLikeVcard(std::string_view text);

// The contacts of a vCard file, in file order. Understands folded lines,
// quoted-printable values with soft line breaks, CHARSET parameters (UTF-8,
// US-ASCII, ISO-8859-1, Windows-1252), escaped ",", ";" and "\n", grouped
// properties ("item1.TEL" with its "item1.X-ABLabel"), TYPE parameters in
// both forms ("TYPE=CELL,VOICE" and 2.1's bare "CELL;WORK") and "tel:" URIs.
// The name is FN, else N, else ORG; the note NOTE, else ORG. Throws ReadError
// for a card without END, text outside the cards, an unknown character set
// or text that is not UTF-8 where UTF-8 is declared.
std::vector<Contact> ReadVcards(std::string_view text);

}  // namespace telorin::contacts

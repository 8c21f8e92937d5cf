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

// The contacts of a vCard file, card by card in file order, in bounded memory
// whatever the file's size: values of other properties (PHOTO ...) are passed
// over as they are read, and at most 64 KiB of any line is kept. Understands
// folded lines, quoted-printable values with soft line breaks, CHARSET
// parameters (any set the system converts; without one, text that is not
// UTF-8 is Windows-1252), escaped ",", ";" and "\n", grouped properties
// ("item1.TEL" with its "item1.X-ABLabel"), TYPE parameters in both forms
// ("TYPE=CELL,VOICE" and 2.1's bare "CELL;WORK") and "tel:" URIs (an "ext="
// parameter is the number's extension). The name is FN, else N, else ORG;
// the note NOTE, else ORG. A card without END, in a character set nothing
// converts, or whose text is not in the set it declares is skipped (a
// ReadError without a `skipped` sink). Throws ReadError for text outside the
// cards.
void ReadVcards(ByteSource source, const ContactSinks& sinks);

// All the contacts of a vCard text; a card that cannot be read is a ReadError.
std::vector<Contact> ReadVcards(std::string_view text);

}  // namespace telorin::contacts

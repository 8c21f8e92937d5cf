/*
 * Turns the text of a CSV address book into contacts: the text is checked, the header's names are
 * sorted into column indexes, and each later record becomes one contact by way of those indexes.
 * The text and header checks come before the first contact is built, and their failures leave as a
 * ReadError with a line number. Rows are read through Cell, so a row shorter than the header just
 * has empty fields at its end.
 */
#include "contacts/address_csv.h"

#include <string>

#include "contacts/csv.h"
#include "platform/cp437_translit.h"
#include "store/phone_list.h"

namespace telorin::contacts {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Changes ASCII letters only, so the bytes of multi-byte UTF-8 characters pass through intact.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string Trim(std::string_view s) {
  std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return "";
  std::size_t e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}

bool HasWord(const std::string& name, const char* word) {
  return name.find(word) != std::string::npos;
}

// A column's name with the words that only say "telephone" taken out: what
// is left is the number's type ("Mobile Phone" gives "mobile").
std::string TypeFromColumn(const std::string& column) {
  std::string out;
  std::string word;
  // Ends the current word, keeping it only if it says something about the type: "phone 1 - value"
  // leaves "1", and plain "phone" leaves nothing.
  auto flush = [&] {
    if (!word.empty() && word != "phone" && word != "telephone" && word != "number" &&
        word != "value" && word != "-") {
      if (!out.empty()) out += ' ';
      out += word;
    }
    word.clear();
  };
  for (char c : column) {
    if (c == ' ') {
      flush();
    } else {
      word.push_back(c);
    }
  }
  // The last word has no space after it, so it is still waiting here.
  flush();
  return out;
}

// "* Mobile" (the primary number) as "mobile".
std::string TypeFromCell(std::string cell) {
  cell = Trim(cell);
  if (cell.starts_with("* ")) cell = Trim(cell.substr(2));
  cell = Lower(cell);
  return cell == "cell" ? "mobile" : cell;
}

struct NumberColumn {
  std::size_t index;
  std::string type;                           // from the column's name
  // npos means no such column; the type from the header then applies to every row.
  std::size_t typeIndex = std::string::npos;  // a column that types it per row
};

// Holds positions in the header. The vectors keep header order, which decides which column
// FirstFilled tries first.
struct Columns {
  std::vector<std::size_t> fullName, first, middle, last, note, organisation;
  std::vector<NumberColumn> numbers;
  std::size_t calls = std::string::npos;
};

// Exact names are tested before the looser search for words within a name, and a column lands in
// at most one group. Names are trimmed and lower-cased first, so "First Name " still matches.
Columns Classify(const std::vector<std::string>& header) {
  Columns c;
  std::vector<std::string> names;
  for (const std::string& h : header) names.push_back(Lower(Trim(h)));
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& n = names[i];
    if (n == "name" || n == "display name" || n == "full name") {
      c.fullName.push_back(i);
    } else if (n == "first name" || n == "given name") {
      c.first.push_back(i);
    } else if (n == "middle name" || n == "additional name") {
      c.middle.push_back(i);
    } else if (n == "last name" || n == "family name") {
      c.last.push_back(i);
    } else if (n == "notes" || n == "note") {
      c.note.push_back(i);
    } else if (n == "company" || n == "organization" || n == "organisation" ||
               n == "organization name" || n == "organization 1 - name") {
      c.organisation.push_back(i);
    } else if (n == "calls") {
      c.calls = i;
    } else if ((HasWord(n, "phone") || HasWord(n, "mobile") || HasWord(n, "number")) &&
               !n.ends_with("type") && !n.ends_with("label")) {
      std::string type = TypeFromColumn(n);
      // A header of only dropped words, such as "phone", would leave the type empty, so the whole
      // name stands in.
      NumberColumn column{i, type.empty() ? n : type};
      if (n.ends_with(" - value")) {
        // 8 is the length of " - value": "phone 1 - value" gives "phone 1", which pairs with
        // "phone 1 - type" or "phone 1 - label" wherever that stands in the header.
        const std::string stem = n.substr(0, n.size() - 8);
        for (std::size_t k = 0; k < names.size(); ++k) {
          if (names[k] == stem + " - type" || names[k] == stem + " - label") column.typeIndex = k;
        }
      }
      c.numbers.push_back(column);
    }
  }
  return c;
}

std::string Cell(const CsvRecord& r, std::size_t index) {
  return index < r.fields.size() ? r.fields[index] : std::string();
}

std::string FirstFilled(const CsvRecord& r, const std::vector<std::size_t>& columns) {
  for (std::size_t i : columns) {
    std::string v = Trim(Cell(r, i));
    if (!v.empty()) return v;
  }
  return "";
}

// The cell's numbers: " ::: " separates several.
std::vector<std::string> SplitNumbers(const std::string& cell) {
  std::vector<std::string> out;
  constexpr std::string_view kSeparator = " ::: ";
  std::size_t at = 0;
  while (true) {
    std::size_t next = cell.find(kSeparator, at);
    std::string part = cell.substr(at, next == std::string::npos ? std::string::npos : next - at);
    // Blank parts are dropped, so a doubled separator adds no empty number. A cell without a
    // separator is passed on with its outer blanks; the parts of a divided cell are trimmed.
    if (!Trim(part).empty())
      out.push_back(next == std::string::npos && at == 0 ? part : Trim(part));
    if (next == std::string::npos) break;
    at = next + kSeparator.size();
  }
  return out;
}

int LineOfOffset(std::string_view text, std::size_t offset) {
  int line = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && !(i + 1 < text.size() && text[i + 1] == '\n'))) {
      ++line;
    }
  }
  return line;
}

}  // namespace

std::vector<Contact> ReadCsvContacts(std::string_view text) {
  // Left in place, the mark would become part of the first column's name, and a leading "Name"
  // would not be recognised. It holds no line break, so line numbers stay right.
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  std::u32string decoded;
  std::size_t bad = 0;
  if (!DecodeUtf8(text, decoded, bad))
    throw ReadError(LineOfOffset(text, bad), "text that is not UTF-8");
  // NUL is valid UTF-8 and passes the decoding above, so it needs its own test.
  if (text.find('\0') != std::string_view::npos) {
    throw ReadError(LineOfOffset(text, text.find('\0')), "neither a vCard nor a CSV file");
  }
  const std::vector<CsvRecord> records = ReadCsv(text, GuessSeparator(text));
  if (records.empty()) throw ReadError(1, "neither a vCard nor a CSV file (it is empty)");
  const CsvRecord& header = records.front();
  const Columns columns = Classify(header.fields);
  const bool hasName = !columns.fullName.empty() || !columns.first.empty() ||
                       !columns.middle.empty() || !columns.last.empty();
  // One unrecognised column is taken as a sign that the text is no CSV at all; with two or more,
  // the next checks say which column is lacking.
  if (!hasName && columns.numbers.empty() && header.fields.size() < 2) {
    throw ReadError(header.line, "neither a vCard nor a CSV file");
  }
  if (!hasName) {
    throw ReadError(header.line,
                    "a CSV header with no name column (Name, Display Name, First Name, Last Name)");
  }
  if (columns.numbers.empty()) {
    throw ReadError(header.line,
                    "a CSV header with no number column (phone, telephone, mobile or number)");
  }
  std::vector<Contact> contacts;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& row = records[r];
    Contact c;
    c.name = FirstFilled(row, columns.fullName);
    // The parts serve only when the row has no full name. Empty ones are skipped without a stray
    // space: "Ann", "", "Lee" gives "Ann Lee".
    if (c.name.empty()) {
      for (const auto* part : {&columns.first, &columns.middle, &columns.last}) {
        const std::string v = FirstFilled(row, *part);
        if (v.empty()) continue;
        if (!c.name.empty()) c.name += ' ';
        c.name += v;
      }
    }
    c.note = FirstFilled(row, columns.note);
    if (c.note.empty()) c.note = FirstFilled(row, columns.organisation);
    if (columns.calls != std::string::npos) c.calls = RoundedValue(Cell(row, columns.calls));
    for (const NumberColumn& column : columns.numbers) {
      // A paired type column wins even where its cell is blank, which leaves that row's numbers
      // with an empty type.
      const std::string type = column.typeIndex != std::string::npos
                                   ? TypeFromCell(Cell(row, column.typeIndex))
                                   : column.type;
      for (const std::string& number : SplitNumbers(Cell(row, column.index))) {
        c.numbers.push_back({number, type});
      }
    }
    // A row is added even when it gave no name or number.
    contacts.push_back(std::move(c));
  }
  return contacts;
}

}  // namespace telorin::contacts

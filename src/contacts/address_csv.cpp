/*
 * Turns the bytes of a CSV address book into Contact values, handed to a sink row by row.
 * ReadCsvContacts buffers input until the first record ends, guesses the separator from it, then
 * passes the same bytes and the rest through one CsvParser, which calls ContactRows for a finished
 * record. The first record becomes a map of column positions and later ones are read through that
 * map, so the header must be accepted before a contact can be made. A ReadError part way through
 * does not take back contacts the sink already has.
 */
#include "contacts/address_csv.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "contacts/csv.h"
#include "platform/cp437_translit.h"
#include "platform/letters.h"
#include "store/phone_list.h"

namespace telorin::contacts {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// What a field keeps: far more than a list entry's 60 columns.
constexpr std::size_t kMaxField = 64 * 1024;

// A field's text: UTF-8 as it stands, else Windows-1252 (what spreadsheets on
// many desktops write); cleaned.
std::string TextOf(const std::string& field) { return CleanText(Utf8OrWindows1252(field)); }

// Changes ASCII letters only; the bytes of a multi-byte UTF-8 character lie outside A to Z and
// pass unchanged.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string Trim(std::string_view s) { return std::string(TrimBlanks(s)); }

bool HasWord(const std::string& name, const char* word) {
  return name.find(word) != std::string::npos;
}

// A column's name with the words that only say "telephone" taken out: what
// is left is the number's type ("Mobile Phone" gives "mobile").
std::string TypeFromColumn(const std::string& column) {
  // "phone 1 - value" loses "phone", "-" and "value" and gives "1"; "phone number" gives an empty
  // text, for which Classify uses the whole column name.
  std::string out;
  std::string word;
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
  // The last word has no blank after it, so the loop has not added it yet.
  flush();
  return out;
}

// "* Mobile" (the primary number) as "mobile".
std::string TypeFromCell(std::string cell) {
  cell = Trim(cell);
  // "* Cell" becomes "Cell" here, then "cell", and is returned as "mobile".
  if (cell.starts_with("* ")) cell = Trim(cell.substr(2));
  cell = Lower(cell);
  return cell == "cell" ? "mobile" : cell;
}

struct NumberColumn {
  std::size_t index;
  std::string type;                           // from the column's name
  // npos means no such column, and `type` applies to every row.
  std::size_t typeIndex = std::string::npos;  // a column that types it per row
};

// Positions are kept in header order, so FirstFilled prefers the leftmost filled column of a kind.
struct Columns {
  std::vector<std::size_t> fullName, first, middle, last, note, organisation;
  std::vector<NumberColumn> numbers;
  std::size_t calls = std::string::npos;
};

Columns Classify(const std::vector<std::string>& header) {
  Columns c;
  // Names are gathered in a first pass so that byName is complete before number columns look up
  // their type, even when the type column stands to the right of the value column.
  std::vector<std::string> names;
  // The type and label columns by name (the last of a name counts).
  std::unordered_map<std::string, std::size_t> byName;
  for (std::size_t i = 0; i < header.size(); ++i) {
    names.push_back(Lower(Trim(TextOf(header[i]))));
    if (names.back().ends_with(" - type") || names.back().ends_with(" - label")) {
      byName[names.back()] = i;
    }
  }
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
      NumberColumn column{i, type.empty() ? n : type};
      if (n.ends_with(" - value")) {
        // 8 is the length of " - value": "phone 1 - value" leaves "phone 1", which is looked up as
        // "phone 1 - type" and "phone 1 - label".
        const std::string stem = n.substr(0, n.size() - 8);
        // The last of the type and label columns, as a search through all would find.
        const auto typed = byName.find(stem + " - type");
        const auto labelled = byName.find(stem + " - label");
        if (typed != byName.end()) column.typeIndex = typed->second;
        if (labelled != byName.end() &&
            (column.typeIndex == std::string::npos || labelled->second > column.typeIndex)) {
          column.typeIndex = labelled->second;
        }
      }
      c.numbers.push_back(column);
    }
  }
  return c;
}

// A row may have fewer fields than the header; a missing cell reads as empty text.
std::string Cell(const CsvRecord& r, std::size_t index) {
  return index < r.fields.size() ? TextOf(r.fields[index]) : std::string();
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
    // Blank pieces are dropped. With "555-1 ::: 555-2" the separator is found at 5, giving
    // "555-1", and the search resumes at 10, giving "555-2".
    if (!Trim(part).empty())
      out.push_back(next == std::string::npos && at == 0 ? part : Trim(part));
    if (next == std::string::npos) break;
    at = next + kSeparator.size();
  }
  return out;
}

// Reads the records as they come: the first is the header, each later one a
// contact.
class ContactRows {
 public:
  explicit ContactRows(const ContactSinks& sinks) : sinks_(sinks) {}

  void operator()(CsvRecord&& record) {
    if (!header_) {
      Header(record);
      return;
    }
    sinks_.contact(ContactOf(record));
  }

  bool SawHeader() const { return header_.has_value(); }

 private:
  void Header(const CsvRecord& header) {
    const Columns columns = Classify(header.fields);
    const bool hasName = !columns.fullName.empty() || !columns.first.empty() ||
                         !columns.middle.empty() || !columns.last.empty();
    // A single column that is neither a name nor a number is taken as some other kind of file.
    // Wider headers get the messages below, which say which column is lacking.
    if (!hasName && columns.numbers.empty() && header.fields.size() < 2) {
      throw ReadError(header.line, "neither a vCard nor a CSV file");
    }
    if (!hasName) {
      throw ReadError(
          header.line,
          "a CSV header with no name column (Name, Display Name, First Name, Last Name)");
    }
    if (columns.numbers.empty()) {
      throw ReadError(header.line,
                      "a CSV header with no number column (phone, telephone, mobile or number)");
    }
    // Set only after the checks above, since a filled header_ is what makes operator() treat later
    // records as contacts.
    header_ = columns;
  }

  Contact ContactOf(const CsvRecord& row) const {
    const Columns& columns = *header_;
    Contact c;
    c.name = FirstFilled(row, columns.fullName);
    if (c.name.empty()) {
      // Used only when no full name column is filled. Empty parts add no blank: "Ann", "" and
      // "Baker" give "Ann Baker".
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
      // A type column decides even when its cell is empty; the type from the column's name is not
      // used as a fallback then.
      const std::string type = column.typeIndex != std::string::npos
                                   ? TypeFromCell(Cell(row, column.typeIndex))
                                   : column.type;
      for (const std::string& number : SplitNumbers(Cell(row, column.index))) {
        c.numbers.push_back({number, type});
      }
    }
    return c;
  }

  // Held by reference, so the sinks must outlive this object.
  const ContactSinks& sinks_;
  std::optional<Columns> header_;
};

// Where the first record ends (an LF or CR outside quotes) in what has come
// so far, scanning only what is new.
class FirstRecordEnd {
 public:
  // Expects the same text at each call, grown only at its end, because scanned_ and quoted_ carry
  // over from the call before.
  bool Found(std::string_view text) {
    for (; scanned_ < text.size(); ++scanned_) {
      const char c = text[scanned_];
      // A doubled quote flips the state twice and so leaves it as it was.
      if (c == '"') quoted_ = !quoted_;
      if (!quoted_ && (c == '\n' || c == '\r')) return true;
    }
    return false;
  }

 private:
  std::size_t scanned_ = 0;
  bool quoted_ = false;
};

}  // namespace

void ReadCsvContacts(ByteSource source, const ContactSinks& sinks) {
  // The first record decides the separator: read until it ends.
  std::string head;
  FirstRecordEnd firstEnd;
  std::vector<char> buffer(1 << 16);
  bool more = true;
  while (more && !firstEnd.Found(head)) {
    const std::size_t n = source(buffer.data(), buffer.size());
    head.append(buffer.data(), n);
    // A read of 0 bytes is the end of the input, and the second loop below is then skipped.
    more = n > 0;
  }
  std::string_view start = head;
  // Left in place, the mark would make the first field non-empty, and CsvParser would keep a quote
  // right after it as an ordinary character instead of opening a quoted field.
  if (start.starts_with(kBom)) start.remove_prefix(kBom.size());
  ContactRows rows(sinks);
  // The parser's sink stores a copy of its callable. std::ref makes that copy refer to `rows`, so
  // SawHeader below sees the header the parser delivered.
  CsvParser parser(GuessSeparator(start), std::ref(rows), kMaxField);
  auto feed = [&parser](std::string_view bytes) {
    if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
      // Feeding what precedes the NUL brings the parser's line count up to it, so the error names
      // the right line. Records completed by those bytes still reach the sink.
      parser.Feed(bytes.substr(0, nul));
      throw ReadError(parser.Line(), "neither a vCard nor a CSV file");
    }
    parser.Feed(bytes);
  };
  feed(start);
  while (more) {
    const std::size_t n = source(buffer.data(), buffer.size());
    feed(std::string_view(buffer.data(), n));
    more = n > 0;
  }
  // Delivers a last record that has no line break after it. The header check must come afterwards,
  // or a file of just a header line without a break would be reported as empty.
  parser.Finish();
  if (!rows.SawHeader()) throw ReadError(1, "neither a vCard nor a CSV file (it is empty)");
}

std::vector<Contact> ReadCsvContacts(std::string_view text) {
  std::vector<Contact> contacts;
  // The empty second sink is `skipped`. A ReadError passes to the caller, and the contacts
  // gathered so far are lost with it.
  ReadCsvContacts(TextSource(text),
                  {[&contacts](Contact&& c) { contacts.push_back(std::move(c)); }, {}});
  return contacts;
}

}  // namespace telorin::contacts

// Reads arbitrary bytes as CSV and checks the reader and writer: records of
// either separator written back read as themselves; an address-book file
// gives contacts or one ReadError; and the list it imports into, exported as
// CSV and imported into an empty list, is the same file byte for byte.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "contacts/address_csv.h"
#include "contacts/csv.h"
#include "contacts/export.h"
#include "contacts/import.h"
#include "require.h"

namespace {

using fuzz::Require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace telorin;
  using namespace telorin::contacts;
  const std::string text(reinterpret_cast<const char*>(data), size);

  for (char separator : {',', ';'}) {
    std::vector<CsvRecord> records;
    try {
      records = ReadCsv(text, separator);
    } catch (const ReadError& e) {
      Require(e.line() >= 1, "error line from 1");
      continue;
    }
    int line = 0;
    for (const CsvRecord& r : records) {
      Require(!r.fields.empty(), "a record has a field");
      Require(r.line > line, "records begin on later lines");
      line = r.line;
      if (r.fields.size() == 1 && r.fields[0].empty()) continue;  // written as an empty line
      const std::vector<CsvRecord> back = ReadCsv(CsvLine(r.fields), ',');
      Require(back.size() == 1 && back[0].fields == r.fields, "a written record reads back");
    }
  }

  std::vector<Contact> contacts;
  try {
    contacts = ReadCsvContacts(text);
  } catch (const ReadError& e) {
    Require(e.line() >= 1, "error line from 1");
    return 0;
  }
  PhoneList list;
  AddEntries(list, EntriesFor(contacts));
  Require(list.count() <= kListCapacity, "at most 300 entries");
  PhoneList again;
  AddEntries(again, EntriesFor(ReadCsvContacts(ListAsCsv(list))));
  Require(FormatList(again) == FormatList(list), "export and import give the list file back");
  return 0;
}

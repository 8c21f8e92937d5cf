// telorin-lists: contacts in and out of the data directory. Imports vCard and
// CSV files into a list, exports a list as CSV or vCard and a call log as CSV.
// Exit status 0 on success, 1 when an input cannot be read or understood
// (nothing is written then), 2 for a wrong command line.
#include <cctype>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "contacts/export.h"
#include "contacts/import.h"
#include "contacts/log_summary.h"
#include "dialtext/call_log_reader.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "store/fresh_save.h"
#include "store/phone_list.h"

namespace {

using namespace telorin;
using namespace telorin::contacts;

constexpr char kUsage[] =
    "usage: telorin-lists import FILE... [--list NAME] [--dir DIR] [--dry-run]\n"
    "       telorin-lists export NAME (--csv | --vcard) [-o FILE] [--dir DIR]\n"
    "       telorin-lists log NAME --csv [-o FILE] [--dir DIR]\n"
    "       telorin-lists log NAME --summary [--days N] [-o FILE] [--dir DIR]\n"
    "       telorin-lists --help | --version\n";
constexpr char kHelp[] =
    "Contacts in and out of a Telorin data directory (default: the working\n"
    "directory). import appends the telephone numbers of vCard or CSV files to\n"
    "the list NAME.lst (default qd); export writes a list as UTF-8 CSV or vCard\n"
    "3.0; log writes the call log NAME.log as UTF-8 CSV, or with --summary the\n"
    "calls of its last N days (default 30) at a glance. Output goes to standard\n"
    "output unless -o names a file.\n";

// A wrong command line.
struct UsageError {
  std::string what;
};

// An input that cannot be read or understood.
struct InputError {
  std::string what;
};

struct CommandLine {
  std::string command;
  std::vector<std::string> operands;
  // The default only matters for import: for export and log, Parse puts their one NAME here.
  std::string list = "qd";
  std::optional<std::string> dir, output;
  bool dryRun = false, csv = false, vcard = false, summary = false;
  // Left empty when the option is not given, so that Parse can refuse it without --summary and Log
  // can fall back to the default of SummaryOptions.
  std::optional<int> days;
};

// "--days" takes 1 to kMaxSummaryDays.
int DaysValue(const std::string& text) {
  int days = 0;
  for (char c : text) {
    // Testing the value before it is multiplied keeps it from overflowing on a long run of digits:
    // it is at most 3660 here, so at most 36609 after the step. The range check after the loop
    // refuses what is still too large.
    if (!std::isdigit(static_cast<unsigned char>(c)) || days > kMaxSummaryDays) {
      days = -1;
      break;
    }
    days = days * 10 + (c - '0');
  }
  if (text.empty() || days < 1 || days > kMaxSummaryDays) {
    throw UsageError{"--days needs a number of days from 1 to " +
                     std::to_string(kMaxSummaryDays)};
  }
  return days;
}

// Expects argv[1] to be a known command, which main checks first. An option is only recognised
// with the commands it belongs to; with another one it falls through to the unknown option error,
// as "--list" does after export.
CommandLine Parse(int argc, char** argv) {
  CommandLine line;
  line.command = argv[1];
  bool options = true;
  bool listGiven = false;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the following argument as it stands and moves the loop past it, even when it starts
    // with a dash: "--dir --csv" names a directory "--csv".
    auto value = [&](const char* option) {
      if (i + 1 >= argc) throw UsageError{std::string(option) + " needs a value"};
      return std::string(argv[++i]);
    };
    if (options && arg == "--") {
      // After "--" no argument is taken as an option, which allows file names that begin with a
      // dash.
      options = false;
    } else if (options && arg == "--dir") {
      line.dir = value("--dir");
    } else if (options && arg == "--list" && line.command == "import") {
      line.list = value("--list");
      listGiven = true;
    } else if (options && arg == "--dry-run" && line.command == "import") {
      line.dryRun = true;
    } else if (options && arg == "--csv" && line.command != "import") {
      line.csv = true;
    } else if (options && arg == "--summary" && line.command == "log") {
      line.summary = true;
    } else if (options && arg == "--days" && line.command == "log") {
      line.days = DaysValue(value("--days"));
    } else if (options && arg == "--vcard" && line.command == "export") {
      line.vcard = true;
    } else if (options && arg == "-o" && line.command != "import") {
      line.output = value("-o");
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      throw UsageError{"unknown option " + std::string(arg)};
    } else {
      line.operands.emplace_back(arg);
    }
  }
  if (line.command == "import") {
    if (line.operands.empty()) throw UsageError{"import needs at least one FILE"};
  } else {
    if (line.operands.size() != 1) throw UsageError{line.command + " needs exactly one NAME"};
    line.list = line.operands.front();
    // Equal flags mean that both or neither were given, and either is an error.
    if (line.command == "export" && line.csv == line.vcard) {
      throw UsageError{"export needs one of --csv and --vcard"};
    }
    if (line.command == "log" && line.csv == line.summary) {
      throw UsageError{"log needs one of --csv and --summary"};
    }
    if (line.days && !line.summary) throw UsageError{"--days goes with --summary"};
  }
  // The name gets ".lst" or ".log" appended and is looked up in the data directory, so a slash,
  // which would lead out of it, is refused.
  if (line.list.empty() || line.list.find('/') != std::string::npos) {
    throw UsageError{(listGiven || line.command != "import" ? "not a list name: " : "") +
                     line.list};
  }
  if (line.dir && line.dir->empty()) throw UsageError{"--dir needs a directory"};
  return line;
}

bool WriteStdout(const std::string& text) {
  // A short text may only reach the stream's buffer in fwrite, so a full disk or closed pipe can
  // show up first in the flush. Both results have to be checked.
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
         std::fflush(stdout) == 0;
}

void EnterDirectory(const std::optional<std::string>& dir) {
  if (!dir) return;
  std::error_code error;
  // The form with an error code is used because main does not catch filesystem_error; the failure
  // becomes an InputError and so exit status 1.
  std::filesystem::current_path(*dir, error);
  if (error) throw InputError{"cannot enter " + *dir + ": " + error.message()};
}

// A name given on the command line, as a path that still holds after
// entering the data directory.
std::string Anchored(const std::string& name) {
  std::error_code error;
  // Must run before EnterDirectory, as it resolves against the current directory of the moment. If
  // that fails the name is returned unchanged.
  std::filesystem::path path = std::filesystem::absolute(name, error);
  return error ? name : path.string();
}

struct LoadedList {
  std::string file;  // as found on disk, or NAME.lst when there is none
  bool exists = false;
  std::string contents;  // the file as read
  PhoneList list;
};

LoadedList Load(const std::string& name, bool mustExist) {
  LoadedList loaded;
  loaded.file = files::ResolveName(name + ".lst");
  loaded.exists = files::Present(loaded.file);
  if (!loaded.exists) {
    // Without mustExist a missing file is no error: the caller gets a default PhoneList and the
    // name the file would have.
    if (mustExist) throw InputError{"no list " + loaded.file};
    return loaded;
  }
  loaded.contents = files::ReadAll(loaded.file);
  ListRead read = ParseListFile(loaded.contents);
  if (read.outcome != ListReadOutcome::kComplete) {
    // The first line of the broken entry: after two whole entries of three lines each it is 3 * 2
    // + 1 = 7.
    const int line = 3 * read.list.count() + 1;
    throw InputError{loaded.file + ":" + std::to_string(line) +
                     ": the list ends inside an entry (three lines an entry)"};
  }
  loaded.list = std::move(read.list);
  return loaded;
}

void WriteOutput(const CommandLine& line, const std::string& text) {
  if (line.output) {
    files::Replace(*line.output, text, files::Access::kKeep);
  } else if (!WriteStdout(text)) {
    throw Failure("cannot write to standard output");
  }
}

// "19,680".
std::string WithThousands(std::size_t n) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes where the digits left are a multiple of three. In "19680" that is index 2, with
    // 3 left; the test for index 0 keeps "680" from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// The entries of one input, read as a stream; a card that cannot be read is
// left out with one line on standard error.
void ReadEntries(const std::string& file, std::vector<NewEntry>& entries) {
  files::InFile reader(file);
  // Each contact is turned into entries as soon as it is read, so the contacts of a large file are
  // not held together in memory. The sinks refer to this function's arguments and must not outlive
  // the call.
  const ContactSinks sinks{[&entries](Contact&& c) {
                             for (NewEntry& e : EntriesFor({std::move(c)}))
                               entries.push_back(std::move(e));
                           },
                           [&file](const SkippedContact& s) {
                             const std::string who = s.name.empty() ? "" : " (" + s.name + ")";
                             std::fprintf(stderr, "telorin-lists: %s:%d: card %d%s skipped: %s\n",
                                          file.c_str(), s.line, s.number, who.c_str(),
                                          s.reason.c_str());
                           }};
  try {
    ReadContacts([&reader](char* buffer, std::size_t size) { return reader.Read(buffer, size); },
                 sinks);
  } catch (const ReadError& e) {
    // Adds the file name, which the reader does not know, and passes the error on as the type main
    // turns into status 1. Import stops there, before it has touched the list.
    throw InputError{file + ":" + std::to_string(e.line()) + ": " + e.what()};
  }
}

int Import(CommandLine line) {
  std::vector<NewEntry> entries;
  // The inputs are read before the directory changes, so their relative names hold from where the
  // program was started. Reading all of them first also means that an error in the last one leaves
  // the list as it was.
  for (const std::string& file : line.operands) ReadEntries(file, entries);
  EnterDirectory(line.dir);
  std::string report;
  ImportOutcome outcome;
  std::string listFile = files::ResolveName(line.list + ".lst");
  if (line.dryRun) {
    // Works on a copy in memory that is never saved; the outcome then lists what would be added,
    // one entry a line with tabs between name, note and number.
    LoadedList loaded = Load(line.list, false);
    outcome = AddEntries(loaded.list, entries);
    for (const PhoneEntry& e : outcome.added) {
      report += Utf8FromCp437(e.name) + "\t" + Utf8FromCp437(e.note) + "\t" +
                Utf8FromCp437(e.number) + "\n";
    }
  } else {
    ChangeListFile(
        listFile, PhoneList{},
        [&](PhoneList& fresh) {
          // Runs on the list that ChangeListFile hands over, not on one loaded earlier, so
          // duplicates and the cap are judged against that list. The outcome is kept outside for
          // the summary below.
          outcome = AddEntries(fresh, entries);
          // When every entry was a duplicate or left out, the list is reported as unchanged.
          return outcome.added.empty() ? ListChangeOutcome::kUnchanged
                                       : ListChangeOutcome::kChanged;
        },
        line.list + ".old");
    // Looked up again after the change, so that the summary gives the name as it now stands on
    // disk.
    listFile = files::ResolveName(listFile);
  }
  report += SummaryLine(outcome, listFile, line.operands, line.dryRun) + "\n";
  for (const PhoneEntry& e : outcome.leftOut) report += "left out: " + Utf8FromCp437(e.name) + "\n";
  // The outcome names only the first of the left-out entries but counts them all: with 50 left out
  // and 20 named, this line says 30 more.
  if (outcome.leftOutCount > outcome.leftOut.size()) {
    report += "... and " + WithThousands(outcome.leftOutCount - outcome.leftOut.size()) + " more\n";
  }
  return WriteStdout(report) ? 0 : 1;
}

int Export(CommandLine line) {
  // The output name is fixed before the directory changes, so "-o" is relative to where the
  // program was started and not to the data directory.
  if (line.output) line.output = Anchored(*line.output);
  EnterDirectory(line.dir);
  const LoadedList loaded = Load(line.list, true);
  WriteOutput(line, line.csv ? ListAsCsv(loaded.list) : ListAsVcards(loaded.list));
  return 0;
}

// Whether the user's locale (LC_ALL, LC_CTYPE, LANG) has UTF-8 characters;
// the program's own locale is left as it was.
bool LocaleIsUtf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  // Copied because a later setlocale call may overwrite the string it returned. The same goes for
  // the user's locale name, which is copied before the old locale is restored.
  const std::string saved = current != nullptr ? current : "C";
  const char* user = std::setlocale(LC_CTYPE, "");
  std::string name = user != nullptr ? user : "";
  std::setlocale(LC_CTYPE, saved.c_str());
  // Lower case lets one pair of searches find "UTF-8", "utf8" and mixed spellings.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
}

std::chrono::year_month_day Today() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  // The C library counts years from 1900 and months from 0, so both are shifted. The date is the
  // local one, which decides which calls count as today's.
  return std::chrono::year_month_day{std::chrono::year(local->tm_year + 1900),
                                     std::chrono::month(static_cast<unsigned>(local->tm_mon + 1)),
                                     std::chrono::day(static_cast<unsigned>(local->tm_mday))};
}

// Standard output as a sink; throws Failure when it cannot be written.
class StdoutSink : public files::Sink {
 public:
  void Write(std::string_view bytes) override {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
      throw Failure("cannot write to standard output");
    }
  }
};

// A log of any size, read and written one record at a time.
int Log(CommandLine line) {
  if (line.output) line.output = Anchored(*line.output);
  EnterDirectory(line.dir);
  files::InFile log(line.list + ".log");
  // The reader carries on after a bad stretch of the log and reports it here, on standard error so
  // that the CSV or summary on standard output stays clean. A record line of 0 means the trouble
  // lay outside a record.
  CallLogReader reader(log.Lines(), [&log](const CallLogSkip& skip) {
    const std::string left =
        skip.recordLine > 0 ? "left out the call record of line " + std::to_string(skip.recordLine)
                            : "passed over up to the next call record";
    std::fprintf(stderr, "telorin-lists: %s:%d: %s; %s\n", log.Name().c_str(), skip.line,
                 skip.problem.c_str(), left.c_str());
  });
  if (line.summary) {
    SummaryOptions options;
    options.logName = log.Name();
    options.today = Today();
    options.days = line.days.value_or(options.days);
    options.utf8 = LocaleIsUtf8();
    LogSummarizer summary(options);
    while (std::optional<LoggedCall> call = reader.Next()) summary.Add(*call);
    WriteOutput(line, summary.Text());
    return 0;
  }
  // Pulls one record, writes its row and then asks for the next, so memory does not grow with the
  // log. The same function fills a file or standard output; it uses up the reader and can run only
  // once.
  const files::Filler fill = [&reader](files::Sink& out) {
    out.Write(CallLogCsvHeader());
    while (std::optional<LoggedCall> call = reader.Next()) out.Write(CallLogCsvRow(*call));
  };
  if (line.output) {
    files::ReplaceStreamed(*line.output, fill, files::Access::kKeep);
  } else {
    StdoutSink out;
    fill(out);
    // The sink checks each write but does not flush, so an error on the last buffered bytes would
    // otherwise go unnoticed and the status would be 0.
    if (std::fflush(stdout) != 0) throw Failure("cannot write to standard output");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Empty when no argument was given, which leads to the "a command is needed" error below and
  // keeps Parse from reading a missing argv[1].
  const std::string_view first = argc > 1 ? argv[1] : "";
  if (argc == 2 && first == "--help") {
    return WriteStdout(std::string(kUsage) + kHelp) ? 0 : 1;
  }
  if (argc == 2 && first == "--version") {
    return WriteStdout("telorin-lists (Telorin) " TELORIN_VERSION "\n") ? 0 : 1;
  }
  try {
    if (first != "import" && first != "export" && first != "log") {
      throw UsageError{first.empty() ? "a command is needed"
                                     : "unknown command " + std::string(first)};
    }
    const CommandLine line = Parse(argc, argv);
    if (line.command == "import") return Import(line);
    if (line.command == "export") return Export(line);
    return Log(line);
  } catch (const UsageError& e) {
    // Only a wrong command line repeats the usage; the two handlers below print their message
    // alone and give status 1.
    std::fprintf(stderr, "telorin-lists: %s\n%s", e.what.c_str(), kUsage);
    return 2;
  } catch (const InputError& e) {
    std::fprintf(stderr, "telorin-lists: %s\n", e.what.c_str());
    return 1;
  } catch (const Failure& e) {
    std::fprintf(stderr, "telorin-lists: %s\n", e.what());
    return 1;
  }
}

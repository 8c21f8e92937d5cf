// telorin-lists on large inputs, as a separate process: wall time and peak
// memory (the child's maximum resident set) to import 10,000 contacts (vCard
// and CSV; the list keeps 300) into an empty directory, and to export a
// 100,000-record call log as CSV. Prints figures; asserts nothing.
// Usage: lists_bench PATH-TO-telorin-lists
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "child_run.h"
#include "generated_log.h"
#include "dialtext/call_log.h"

namespace {

namespace fs = std::filesystem;

// Builds its inputs in memory from one seeded generator, writes them under a scratch directory
// named after the process, then times the program on them through RunChild. Vcards, Csv and Log
// draw from that same generator in turn, so changing how much one draws changes the files that
// follow. Report repeats one command line and prints its figures. Imports get a directory emptied
// before each run, while the export needs its data directory left alone because the log lives
// there.
void Write(const fs::path& path, const std::string& contents) {
  // The stream is a temporary, so the file is flushed and closed when this statement ends and main
  // can read its size afterwards.
  std::ofstream(path, std::ios::binary) << contents;
}

std::string Name(std::mt19937& rng, int i) {
  static const char* first[] = {"Ann", "Łukasz", "Jörg", "Zoë", "Seán", "Chisato", "Bob", "Eve"};
  static const char* last[] = {"Baker", "Nowak", "Müller", "Čapek", "O’Neil", "Tanaka", "Smith"};
  // The moduli must match the lengths of the two arrays. They give only 56 pairs, so the index is
  // what makes each name distinct.
  return std::string(first[rng() % 8]) + " " + last[rng() % 7] + " " + std::to_string(i);
}

std::string Number(std::mt19937& rng) {
  // The sum lies between 1000000 and 9999999, so there are always seven digits.
  return "+1 555 " + std::to_string(1000000 + rng() % 9000000);
}

// 10,000 contacts as a mix of the exporters' forms: 2.1 quoted-printable with
// bare types, 3.0 grouped and typed, 4.0 tel: URIs; one to three numbers.
std::string Vcards(std::mt19937& rng) {
  std::string out;
  for (int i = 0; i < 10000; ++i) {
    const std::string name = Name(rng, i);
    const int numbers = 1 + static_cast<int>(rng() % 3);
    switch (i % 3) {
      case 0: {
        std::string qp;
        // The byte is taken unsigned so that one above 127 formats as two hex digits: the UTF-8
        // "ö" becomes "=C3=B6".
        for (unsigned char c : name) {
          char hex[4];
          std::snprintf(hex, sizeof hex, "=%02X", c);
          // An equals sign is escaped too, since it introduces an escape in quoted-printable.
          qp += c < 128 && c != '=' ? std::string(1, static_cast<char>(c)) : std::string(hex);
        }
        out += "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:" + qp +
               "\r\n";
        for (int n = 0; n < numbers; ++n) out += "TEL;CELL;VOICE:" + Number(rng) + "\r\n";
        break;
      }
      case 1:
        out += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + name + "\r\nORG:Firm\\, Ltd;Sales\r\n";
        for (int n = 0; n < numbers; ++n) {
          // The shared item prefix ties each label to its number, so n must differ within a card.
          out += "item" + std::to_string(n) + ".TEL;type=pref:" + Number(rng) + "\r\nitem" +
                 std::to_string(n) + ".X-ABLabel:_$!<Mobile>!$_\r\n";
        }
        break;
      default:
        // The line that starts with a space continues the NOTE, which makes the reader unfold it.
        out += "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:" + name +
               "\r\nNOTE:A note that is folded over\r\n two lines\r\n";
        for (int n = 0; n < numbers; ++n)
          out += "TEL;VALUE=uri;TYPE=\"voice,home\":tel:" + Number(rng) + "\r\n";
    }
    out += "END:VCARD\r\n";
  }
  return out;
}

std::string Csv(std::mt19937& rng) {
  std::string out =
      "Name,Given Name,Family Name,Notes,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - "
      "Value\r\n";
  for (int i = 0; i < 10000; ++i) {
    out += '"';
    out += Name(rng, i);
    // Commas and doubled quotes inside the quoted note exercise the CSV parsing. The first phone
    // cell packs two numbers around ":::", so each row carries three.
    out += "\",,,\"Met at the fair, \"\"booth\"\" 5\",* Mobile," + Number(rng) +
           " ::: " + Number(rng) + ",Work," + Number(rng) + "\r\n";
  }
  return out;
}

std::string Log(std::mt19937& rng) {
  std::string out = telorin::CallLogHeader();
  // Reserves 13,000,000 bytes to avoid repeated regrowth; a longer log would still fit, as the
  // string can grow.
  out.reserve(100000 * 130);
  for (int i = 0; i < 100000; ++i) out += telorin::CallLogRecord(GeneratedCall(i, rng));
  return out;
}

void Report(const char* what, const std::vector<std::string>& args, const fs::path& dir,
            bool freshDirectory) {
  std::vector<Run> runs;
  for (int i = 0; i < 7; ++i) {
    if (freshDirectory) {
      // Removing a missing directory is not an error, so the first run works too.
      fs::remove_all(dir);
      fs::create_directory(dir);
    }
    runs.push_back(RunChild(args));
  }
  // After sorting by time, index 3 of the seven is the median and the last is the worst. The
  // status printed is that of the slowest run, while peak memory is the maximum over all of them.
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.ms < b.ms; });
  long rss = 0;
  for (const Run& r : runs) rss = std::max(rss, r.maxRssKb);
  std::printf("  %-44s median %7.1f ms, worst %7.1f ms, peak memory %6.1f MB, status %d\n", what,
              runs[runs.size() / 2].ms, runs.back().ms, static_cast<double>(rss) / 1024.0,
              runs.back().status);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lists_bench PATH-TO-telorin-lists\n");
    return 2;
  }
  const std::string program = fs::absolute(argv[1]).string();
  const fs::path work =
      fs::temp_directory_path() / ("telorin-lists-bench-" + std::to_string(::getpid()));
  fs::create_directories(work);
  // The fixed seed repeats the same draws on every invocation, keeping figures comparable.
  std::mt19937 rng(20261225);
  Write(work / "contacts.vcf", Vcards(rng));
  Write(work / "contacts.csv", Csv(rng));
  const fs::path data = work / "data";
  fs::create_directory(data);
  Write(data / "qd.log", Log(rng));
  std::printf("telorin-lists (7 runs each; a fresh directory for every import)\n");
  std::printf("  inputs: contacts.vcf %.1f MB, contacts.csv %.1f MB, qd.log %.1f MB\n",
              static_cast<double>(fs::file_size(work / "contacts.vcf")) / 1e6,
              static_cast<double>(fs::file_size(work / "contacts.csv")) / 1e6,
              static_cast<double>(fs::file_size(data / "qd.log")) / 1e6);
  // Not created here, because Report makes it before each import.
  const fs::path empty = work / "empty";
  Report("import 10,000 vCard contacts (goal < 200 ms)",
         {program, "import", (work / "contacts.vcf").string(), "--dir", empty.string()}, empty,
         true);
  Report("import 10,000 CSV contacts (goal < 200 ms)",
         {program, "import", (work / "contacts.csv").string(), "--dir", empty.string()}, empty,
         true);
  // Passing true here would delete qd.log before the first run.
  Report("export a 100,000-record log (goal < 1000 ms)",
         {program, "log", "qd", "--csv", "--dir", data.string(), "-o", (work / "log.csv").string()},
         data, false);
  std::printf("  log.csv: %.1f MB\n", static_cast<double>(fs::file_size(work / "log.csv")) / 1e6);
  fs::remove_all(work);
  return 0;
}

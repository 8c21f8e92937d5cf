// qdren: run once in the data directory when an earlier release is replaced.
// Without arguments it renames, shows nothing and ends with status 0.
// --help and --version print and touch nothing; any other argument is refused
// (status 2) before anything is renamed.
#include <cstdio>
#include <string>
#include <string_view>

#include "renamer/rename_old_files.h"

namespace {

constexpr char kUsageLine[] = "usage: qdren [--help | --version]\n";
constexpr char kHelp[] =
    "Run once in the data directory of an earlier release: gives its files the\n"
    "names qd321 uses (*.dat to *.lst; rovo20, rovo21, rovo22, rovo23 and qd30\n"
    "to qd). Takes no arguments and prints nothing.\n";

int Print(const char* text) {
  std::fputs(text, stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) {
    telorin::renamer::RenameOldFiles();
    return 0;
  }
  const std::string_view arg = argv[1];
  if (argc == 2 && arg == "--help") {
    std::fputs(kUsageLine, stdout);
    return Print(kHelp);
  }
  if (argc == 2 && arg == "--version") return Print("qdren (Telorin) " TELORIN_VERSION "\n");
  // --help or --version stand alone: the refused argument is the one after them.
  const bool known = arg == "--help" || arg == "--version";
  const std::string refused = known ? argv[2] : argv[1];
  std::fputs(("qdren: unexpected argument \"" + refused + "\"\n").c_str(), stderr);
  std::fputs(kUsageLine, stderr);
  return 2;
}

// qdren: run once in the data directory when an earlier release is replaced.
// Reads no arguments, shows nothing, and always ends with status 0.
#include "renamer/rename_old_files.h"

int main() {
  telorin::renamer::RenameOldFiles();
  return 0;
}

// The whole work of qdren: gives the data files of earlier releases the names
// the current program uses.
#pragma once

namespace telorin::renamer {

// The six renames, in order, each done whatever the one before did; then the
// command-output file "MARDOW.TMP" is removed. Never throws.
void RenameOldFiles() noexcept;

}  // namespace telorin::renamer

// The copy, delete and rename commands both programs need, done with file
// calls. A command that fails changes nothing and is not reported: the results
// only tell what happened.
#pragma once

#include <string>

namespace telorin::filecmd {

// Copies the file `from` over `to` (both names resolved ignoring case); `to` is
// replaced as a whole or not at all. True when copied.
bool CopyFile(const std::string& from, const std::string& to);

// Removes one file, ignoring case. True when one was removed.
bool DeleteFile(const std::string& name);

// Renames every regular file matching `oldPattern` to `newPattern` the way DOS
// REN does; a name that exists in any letter case is never taken, and one
// failed rename does not stop the others. The number of files renamed.
int RenameByPattern(const std::string& oldPattern, const std::string& newPattern);

// The name REN gives `name` (which matches `oldPattern`) under `newPattern`:
// each of base name and extension is built from the pattern's part, where a
// letter stands for itself, "?" for the old part's character at that place and
// "*" for the rest of the old part ("ROVO21.LOG" under "rovo21.*" -> "qd.*"
// becomes "qd.LOG"). "" when `name` does not match.
std::string RenamedName(const std::string& name, const std::string& oldPattern,
                        const std::string& newPattern);

}  // namespace telorin::filecmd

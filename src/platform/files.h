// The program's files: names in the working directory, resolved the way the
// program's users expect (letter case does not tell files apart). Every
// operation that fails throws Failure; nothing is half-written.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace telorin::files {

// The on-disk spelling of an existing entry whose name equals `name` ignoring
// letter case; `name` itself when there is none. A regular file (or a link to
// one) wins over entries of other kinds; within a kind the exact spelling wins,
// then the byte-wise smallest.
std::string ResolveName(const std::string& name);

// Holds one reading of the working directory while it lives, for a stretch of
// work that only looks (the start-up before its first frame): the name
// lookups and the clean-ups of leftovers and scratch copies then share that
// reading instead of each listing the directory. Whatever this process writes
// in the directory through this layer drops the reading (the next lookup
// reads the directory again). Objects may nest; the last one ends the hold.
class HeldListing {
 public:
  HeldListing();
  ~HeldListing();
  HeldListing(const HeldListing&) = delete;
  HeldListing& operator=(const HeldListing&) = delete;
};

// True when a regular file of that name (ignoring case) exists.
bool Exists(const std::string& name);

// True when something of that name (ignoring case) may be there: an entry of
// any kind, a link whose target exists, or a name that cannot be looked up. False
// only when nothing answers to it (a link to nothing counts as nothing).
bool Present(const std::string& name);

// The most ReadAll takes from one file; far above any list or configuration.
constexpr std::size_t kMaxReadBytes = 8 * 1024 * 1024;

// The whole file as bytes. Throws Failure when it cannot be opened or read, is
// not a regular file (never waits on a FIFO or reads a device), or holds more
// than maxBytes (a file that only grows, such as a call log, may be given more).
std::string ReadAll(const std::string& name, std::size_t maxBytes = kMaxReadBytes);

// ReadAll of a file that Present finds; nothing (and nothing thrown) when
// Present would say false. Looks the name up once for both.
std::optional<std::string> ReadIfPresent(const std::string& name,
                                         std::size_t maxBytes = kMaxReadBytes);

// Splits file contents into lines: CR LF, a bare CR or a bare LF each end a
// line. A final line without an ending still counts; an empty tail does not.
std::vector<std::string> SplitLines(const std::string& contents);

// What ends every line the program writes.
constexpr const char* kLineEnd = "\r\n";

// Reads a file as lines (ReadAll + SplitLines).
std::vector<std::string> ReadLines(const std::string& name);

enum class Access {
  kKeep,       // keep an existing file's mode exactly; new files get 0644 less the umask
  kOwnerOnly,  // always 0600
};

// Replaces the file with `contents` atomically: a temporary file in the same
// directory, flushed to disk, then renamed over the old one. A link stays a
// link: the file it leads to is replaced, in that file's directory. A file that
// is write-protected (no owner write bit) or not a regular file is refused. On
// any failure the old file is left whole, the temporary is removed, and
// Failure is thrown (a directory that cannot be flushed after the rename also
// throws, with the new file in place).
void Replace(const std::string& name, const std::string& contents, Access access = Access::kKeep);

// Removes what a Replace stopped by a kill before its rename can leave: the
// hidden temporaries of files matching one of `masks` whose writing process
// has gone, in the working directory and, for such files that are links,
// beside the file the link leads to. Never fails; what cannot go stays.
void RemoveLeftovers(const std::vector<std::string>& masks);

// A private copy of some contents for an outside program to read: the file
// `name` "." this process's id in the working directory, made new (a file of
// that name left by an earlier process with the same id goes first; a link is
// never followed) and owner-only (0600), removed when the object goes. Throws
// Failure when it cannot be written, and then leaves nothing.
class Sink;  // file_stream.h

class ScratchCopy {
 public:
  ScratchCopy(const std::string& name, const std::string& contents);
  // The same with contents written piece by piece (file_stream.h).
  ScratchCopy(const std::string& name, const std::function<void(Sink&)>& fill);
  ~ScratchCopy();
  ScratchCopy(const ScratchCopy&) = delete;
  ScratchCopy& operator=(const ScratchCopy&) = delete;

  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

// Removes the scratch copies (above) of names matching the DOS-style `mask`
// whose process has gone: regular files of the working directory named
// "NAME.PID". Never fails; what cannot go stays.
void RemoveScratchCopies(const std::string& mask);

// Appends to the file (creating it), flushed to disk. Throws Failure, also
// for a write-protected file or one that is not a regular file.
void Append(const std::string& name, const std::string& contents);

// Removes the file if it exists (ignoring case). Returns true when one was removed.
bool Remove(const std::string& name);

// Regular files of the working directory whose names match the DOS-style mask
// ("*.lst", "rovo20.*") ignoring case, in directory order.
std::vector<std::string> Matching(const std::string& mask);

// True when `name` matches the DOS-style mask ignoring case.
bool MaskMatches(const std::string& mask, const std::string& name);

// Where a name that matches `mask` divides into base name and extension: the
// index of the dot that the mask's last dot stands for (so "*.dat" splits
// "my.list.dat" before "dat" and "rovo20.*" splits "rovo20.tar.gz" after
// "rovo20"); name.size() when it has no extension; npos when it does not match.
std::size_t MaskSplit(const std::string& mask, const std::string& name);

// Renames the file `from` (resolved ignoring case) to `to` unless an entry of
// that name exists in any letter case; an existing file is never replaced,
// not even one that appears meanwhile. Returns false when the name is taken;
// throws Failure when the rename fails otherwise.
bool RenameNoReplace(const std::string& from, const std::string& to);

// A directory entry with its kind and mode, for listings that show them.
struct DirEntry {
  std::string name;
  bool directory = false;  // a directory (a link to one counts)
  bool regular = false;    // a regular file (a link to one counts)
  bool readOnly = false;   // its owner cannot write it
  bool hidden = false;     // its name starts with "."
  long long size = 0;
  // Last change, local time.
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0;
};

// Entries of the working directory (not "." or "..") of any kind whose names
// match the DOS-style mask ignoring case, in directory order. Throws Failure
// when the directory cannot be read.
std::vector<DirEntry> MatchingEntries(const std::string& mask);

// The name of the save lock's file in the working directory: hidden, and
// matched by none of the program's masks.
constexpr const char* kSaveLockFile = ".telorin.lock";

// Told what the save lock does beyond being taken at once. One watcher serves
// the process; without one, what it is told goes to standard error.
class SaveLockWatcher {
 public:
  virtual ~SaveLockWatcher() = default;
  // No lock can be had here (the file system cannot lock, or the lock file
  // cannot be opened): saves go on without it. Told once per process, with
  // the reason, after the lock object is made (it holds nothing then).
  virtual void Unlocked(const std::string& why) = 0;
  // Another program has held the lock for a second or more; told again each
  // time the returned number of milliseconds (1 or more) has passed while the
  // wait goes on. `holder` names it ("pid 4242 telorin-lists") when the
  // holder wrote its name into the lock file, else is empty. Must not throw.
  virtual int Waiting(const std::string& holder) = 0;
  // The wait that Waiting was told of is over: the lock is held. Must not throw.
  virtual void Waited() = 0;
};

// Makes `watcher` the process's (nullptr: standard error); returns the one before.
SaveLockWatcher* WatchSaveLock(SaveLockWatcher* watcher);

// Thrown when a process that holds the save lock asks for it again: one save
// inside another is a fault of the program, never a wait.
class SaveLockHeldTwice : public std::logic_error {
 public:
  SaveLockHeldTwice() : std::logic_error("the save lock is already held by this process") {}
};

// The working directory's save lock, held while the object lives. Every
// program of the project that changes a data file holds it around reading
// the file fresh, applying its one change and replacing the file, so two
// programs on one directory never undo each other's saves. One lock serves
// every file of the directory (a replaced file is a new inode, so a lock on
// the file itself would not carry over): flock on kSaveLockFile, opened for
// reading and writing (as a lock on NFS needs), owner-only, never through a
// link; the holder writes its pid and name into it. Waits in the kernel until
// the lock is free, telling the watcher while it waits. Where no lock can be
// had, the object holds none and the save goes on (the watcher is told once).
// Throws SaveLockHeldTwice when this process holds the lock already.
class SaveLock {
 public:
  SaveLock();
  ~SaveLock();
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

  // False when no lock could be had and the save goes on without one.
  bool Held() const { return fd_ >= 0; }

 private:
  // Locks the opened lock file (-1: none could be opened), or tells why not;
  // `fd` becomes -1 where it is closed.
  void Take(int& fd);
  int fd_ = -1;
};

}  // namespace telorin::files

#include "platform/file_stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "support/scratch_dir.h"

namespace telorin::files {
namespace {

using telorin::testing::ScratchDir;

TEST(InFile, ReadsInPiecesAtOffsetsAndAsLines) {
  ScratchDir dir;
  dir.Write("Qd.Log", "one\r\ntwo\r\nthree");
  InFile in("qd.log");
  EXPECT_EQ(in.Name(), "Qd.Log");
  EXPECT_EQ(in.Size(), 15u);
  char buf[8] = {};
  EXPECT_EQ(in.ReadAt(5, buf, 3), 3u);
  EXPECT_EQ(std::string(buf, 3), "two");
  EXPECT_EQ(in.ReadAt(15, buf, 3), 0u);
  EXPECT_EQ(in.Read(buf, 5), 5u);  // ReadAt left the place alone
  EXPECT_EQ(std::string(buf, 5), "one\r\n");
  LineReader lines = in.Lines();
  std::string line;
  std::vector<std::string> got;
  while (lines.Next(line)) got.push_back(line);
  EXPECT_EQ(got, (std::vector<std::string>{"two", "three"}));
}

TEST(InFile, RefusesWhatIsNoRegularFile) {
  ScratchDir dir;
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  ASSERT_EQ(::mkdir("folder", 0700), 0);
  for (const char* name : {"pipe", "folder", "missing"}) {
    EXPECT_THROW(InFile{name}, Failure) << name;
  }
}

TEST(LineEndBefore, ARecordAppendedAfterACutOneStartsOnItsOwnLine) {
  EXPECT_EQ(LineEndBefore(std::nullopt), "");
  EXPECT_EQ(LineEndBefore('\n'), "");
  EXPECT_EQ(LineEndBefore('\r'), "\n");
  EXPECT_EQ(LineEndBefore('5'), "\r\n");
  EXPECT_EQ(LineEndBefore(' '), "\r\n");
}

TEST(LastByte, OfTheFileOrNoneWhenEmptyOrMissing) {
  ScratchDir dir;
  struct Case {
    std::string contents;
    std::optional<char> last;
  } cases[] = {{"", std::nullopt}, {"a\r\n", '\n'}, {"a\r", '\r'}, {"cut", 't'}};
  for (const Case& c : cases) {
    dir.Write("QD.LOG", c.contents);
    EXPECT_EQ(LastByte("qd.log"), c.last) << c.contents;
  }
  EXPECT_EQ(LastByte("none.log"), std::nullopt);
}

// Written piece by piece, far past one buffer, and only then in place.
TEST(ReplaceStreamed, WritesEveryPieceThenTakesTheName) {
  ScratchDir dir;
  dir.Write("out.csv", "old");
  std::string want;
  ReplaceStreamed("OUT.csv", [&](Sink& out) {
    for (int i = 0; i < 20000; ++i) {
      const std::string row = "row " + std::to_string(i) + "\r\n";
      want += row;
      out.Write(row);
      if (i == 10000) {
        EXPECT_EQ(dir.Read("out.csv"), "old");
      }
    }
  });
  EXPECT_EQ(dir.Read("out.csv"), want);
  EXPECT_EQ(dir.Listing(), "out.csv");
}

TEST(ReplaceStreamed, WhatTheFillerThrowsLeavesTheOldFileAndNoTemporary) {
  ScratchDir dir;
  dir.Write("out.csv", "old");
  EXPECT_THROW(ReplaceStreamed("out.csv",
                               [](Sink& out) {
                                 out.Write(std::string(200000, 'x'));
                                 throw std::runtime_error("reading failed");
                               }),
               std::runtime_error);
  EXPECT_EQ(dir.Read("out.csv"), "old");
  EXPECT_EQ(dir.Listing(), "out.csv");
}

TEST(ScratchCopy, WrittenPieceByPiece) {
  ScratchDir dir;
  {
    ScratchCopy copy("qd.log.utf8", [](Sink& out) {
      for (int i = 0; i < 3; ++i) out.Write(std::string(40000, static_cast<char>('a' + i)));
    });
    EXPECT_EQ(dir.Read(copy.Name()),
              std::string(40000, 'a') + std::string(40000, 'b') + std::string(40000, 'c'));
    EXPECT_EQ(dir.Mode(copy.Name()), 0600);
  }
  EXPECT_EQ(dir.Listing(), "");
  EXPECT_THROW(ScratchCopy("qd.log.utf8", [](Sink&) { throw Failure("no"); }), Failure);
  EXPECT_EQ(dir.Listing(), "");
}

}  // namespace
}  // namespace telorin::files

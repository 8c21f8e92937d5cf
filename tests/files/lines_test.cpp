/*
 * Checks that text is cut into lines the same way whether it is split whole by SplitLines or read
 * piece by piece through LineReader. One table of contents and expected lines drives both, and a
 * last test covers lines longer than the reader's limit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/line_reader.h"

namespace telorin::files {
namespace {

struct SplitCase {
  const char* label;
  std::string contents;
  std::vector<std::string> lines;
};

const SplitCase kSplitCases[] = {
      {"crlf", "one\r\ntwo\r\n", {"one", "two"}},
      {"bare lf", "one\ntwo\n", {"one", "two"}},
      {"bare cr", "one\rtwo\r", {"one", "two"}},
      {"mixed", "a\r\nb\nc\rd\r\n", {"a", "b", "c", "d"}},
      {"lf then cr is two endings", "a\n\rb", {"a", "", "b"}},
      {"no final ending", "one\r\ntwo", {"one", "two"}},
      {"empty file", "", {}},
      {"only endings", "\r\n\r\n", {"", ""}},
      {"stray empty line at the end", "a\r\nb\r\n\r\n", {"a", "b", ""}},
      {"cr at the very end", "a\r", {"a"}},
      {"blanks, commas and quotes kept", " x, \"y\" \r\n", {" x, \"y\" "}},
      {"bytes above 127 kept", std::string("\xb3\xb0\r\n"), {std::string("\xb3\xb0")}},
};

TEST(SplitLines, EndsLinesAtCrLfCrOrLf) {
  for (const SplitCase& c : kSplitCases) {
    EXPECT_EQ(SplitLines(c.contents), c.lines) << c.label;
  }
}

// The reader is taken by value because reading uses it up; callers move it in or pass a temporary.
std::vector<std::string> ReadAllLines(LineReader reader) {
  std::vector<std::string> lines;
  std::string line;
  while (reader.Next(line)) lines.push_back(line);
  EXPECT_FALSE(reader.Next(line));  // and stays at the end
  return lines;
}

// The same lines whatever sizes the bytes arrive in: a CR LF split between
// two reads is still one line end.
TEST(LineReader, CutsAsSplitLinesWhateverTheReadSizes) {
  for (const SplitCase& c : kSplitCases) {
    for (std::size_t chunk : {1u, 2u, 3u, 5u, 4096u}) {
      std::size_t at = 0;
      LineReader reader([&c, &at, chunk](char* buf, std::size_t n) {
        // Hands out at most `chunk` bytes and gives 0 once the text is used up, which tells the
        // reader that the input has ended. "a\r\n" in reads of 2 arrives as "a\r", then "\n", then
        // nothing.
        const std::size_t take = std::min({n, chunk, c.contents.size() - at});
        c.contents.copy(buf, take, at);
        at += take;
        return take;
      });
      EXPECT_EQ(ReadAllLines(std::move(reader)), c.lines) << c.label << " in reads of " << chunk;
    }
    EXPECT_EQ(ReadAllLines(LineReader(TextSource(c.contents))), c.lines) << c.label;
  }
}

TEST(LineReader, ALineOverTheLimitKeepsItsFirstBytes) {
  // With a limit of 8 the other 92 bytes of the first line are dropped, not handed out as more
  // lines, so "short" comes next. The last line is cut too, though no line end follows it.
  const std::string text = std::string(100, 'a') + "\r\nshort\r\n" + std::string(10, 'b');
  EXPECT_EQ(ReadAllLines(LineReader(TextSource(text), 8)),
            (std::vector<std::string>{std::string(8, 'a'), "short", std::string(8, 'b')}));
  const std::string big = std::string(3 * LineReader::kMaxLine, 'x') + "\nend";
  EXPECT_EQ(ReadAllLines(LineReader(TextSource(big))),
            (std::vector<std::string>{std::string(LineReader::kMaxLine, 'x'), "end"}));
}

}  // namespace
}  // namespace telorin::files

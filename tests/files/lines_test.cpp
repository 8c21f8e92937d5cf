/*
 * Checks how file contents are cut into lines, using strings alone and no files on disk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"

namespace telorin::files {
namespace {

struct SplitCase {
  const char* label;
  std::string contents;
  std::vector<std::string> lines;
};

// CR LF is one ending, but LF CR is two: in "a\n\rb" the LF ends "a" and the CR ends an empty
// line. An ending closes a line and opens none, so three endings in "a\r\nb\r\n\r\n" give three
// lines, the last one empty.
TEST(SplitLines, EndsLinesAtCrLfCrOrLf) {
  const SplitCase cases[] = {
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
  for (const SplitCase& c : cases) {
    EXPECT_EQ(SplitLines(c.contents), c.lines) << c.label;
  }
}

}  // namespace
}  // namespace telorin::files

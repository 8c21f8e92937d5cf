/*
 * Checks how text from outside is cleaned for display, first by examples and then over every byte
 * value. The encoding decides about 0x80 to 0x9f: c2 85 is a control to drop in UTF-8, but two
 * ordinary characters to keep in kBytes.
 */
#include "platform/outside_text.h"

#include <gtest/gtest.h>

#include <string>

namespace telorin {
namespace {

TEST(OutsideText, ControlsGoTabsBecomeBlanksEndsAreTrimmed) {
  using E = OutsideEncoding;
  struct Case {
    std::string in;
    E encoding;
    std::string out;
  } cases[] = {
      {"BAKERY", E::kBytes, "BAKERY"},
      {"", E::kUtf8, ""},
      {"\x1b[2J\x1b]0;X\aEVIL\x7f""CO", E::kBytes, "[2J]0;XEVILCO"},
      {std::string("A\0B", 3), E::kBytes, "AB"},
      {"\tJOE\tSMITH\t", E::kBytes, "JOE SMITH"},
      {"  \t \r\n ", E::kUtf8, ""},
      {"Ren\xc3\xa9\xc2\x85!", E::kUtf8, "Ren\xc3\xa9!"},
      {"\xc2\x9f", E::kUtf8, ""},
      {"\xc2\xa0x", E::kUtf8, "\xc2\xa0x"},
      {"\xc2\x85x", E::kBytes, "\xc2\x85x"},
      {"\x85\x9f\xff", E::kBytes, "\x85\x9f\xff"},
      {"bad \xc2", E::kUtf8, "bad \xc2"},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanOutsideText(c.in, c.encoding), c.out) << c.in;
}

TEST(OutsideText, NoByteBelowBlankOrDelSurvives) {
  std::string all;
  // Each byte is followed by its successor; doubling the text below adds the pair ff 00.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  for (auto encoding : {OutsideEncoding::kBytes, OutsideEncoding::kUtf8}) {
    std::string clean = CleanOutsideText(all + all, encoding);
    for (char ch : clean) {
      // Plain char may be signed, and bytes from 0x80 up would then compare as below 0x20.
      auto c = static_cast<unsigned char>(ch);
      EXPECT_TRUE(c >= 0x20 && c != 0x7F) << int(c);
    }
  }
}

}  // namespace
}  // namespace telorin

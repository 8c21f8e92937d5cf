// Bad input for a contact reader: the line and message of the ReadError each
// case must raise.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contacts/contact.h"

namespace telorin::testing {

struct BadInput {
  const char* what;
  std::string text;
  int line;
  std::string message;
};

// `read` on each case's text throws the case's ReadError.
template <typename Reader>
void ExpectReadErrors(Reader read, const std::vector<BadInput>& cases) {
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      read(c.text);
      ADD_FAILURE() << "no error for " << c.what;
    } catch (const contacts::ReadError& e) {
      EXPECT_EQ(e.line(), c.line);
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

}  // namespace telorin::testing

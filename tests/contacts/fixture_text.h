// The bytes of a file among the contact fixtures.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace telorin::testing {

inline std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(TELORIN_FIXTURES) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << "no fixture " << name;
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

}  // namespace telorin::testing

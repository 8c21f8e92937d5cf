// Exact screen checks: a block of the screen row by row against the text it
// must hold, with every row shown when one differs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_machine.h"

namespace telorin::testing {

// The cells of rows top.. (one per expected row) from column `left`, `width`
// wide, against `expect` (UTF-8, each row exactly `width` cells).
inline ::testing::AssertionResult BlockIs(const FakeMachine& m, int top, int left, int width,
                                          const std::vector<std::string>& expect) {
  bool same = true;
  std::string report;
  for (std::size_t i = 0; i < expect.size(); ++i) {
    const int row = top + static_cast<int>(i);
    const std::string got = m.Text(row, left, width);
    const bool rowSame = got == expect[i];
    same = same && rowSame;
    report += (rowSame ? "   row " : "-> row ") + std::to_string(row) + ": \"" + got + "\"\n";
    if (!rowSame) report += "   want " + std::to_string(row) + ": \"" + expect[i] + "\"\n";
  }
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\n" << report;
}

// Whole rows (all 80 columns) from `top`.
inline ::testing::AssertionResult RowsAre(const FakeMachine& m, int top,
                                          const std::vector<std::string>& expect) {
  return BlockIs(m, top, 1, 80, expect);
}

// One whole row.
inline ::testing::AssertionResult RowIs(const FakeMachine& m, int row, const std::string& expect) {
  return RowsAre(m, row, {expect});
}

// The whole screen against a golden text of 25 rows.
inline ::testing::AssertionResult ScreenIs(const FakeMachine& m,
                                           const std::vector<std::string>& golden) {
  if (golden.size() != 25) {
    return ::testing::AssertionFailure() << "a golden screen has 25 rows, not " << golden.size();
  }
  return RowsAre(m, 1, golden);
}

}  // namespace telorin::testing

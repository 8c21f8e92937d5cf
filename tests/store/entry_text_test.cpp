#include "store/entry_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace telorin {
namespace {

// Texts either side of what is held in place.
const std::size_t kLengths[] = {
    0, 1, 36, EntryText::kInPlace - 1, EntryText::kInPlace, EntryText::kInPlace + 1, 1000};

std::string Sample(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

TEST(EntryText, HoldsEveryLengthThroughCopiesAndMoves) {
  for (std::size_t n : kLengths) {
    const std::string want = Sample(n);
    EntryText t = want;
    EXPECT_EQ(t, want) << n;
    EXPECT_EQ(t.size(), n);
    EXPECT_EQ(t.str(), want);

    EntryText copy = t;
    EXPECT_EQ(copy, want) << n;
    EXPECT_EQ(t, want) << n;  // the source is untouched

    EntryText moved = std::move(copy);
    EXPECT_EQ(moved, want) << n;

    for (std::size_t m : kLengths) {  // over a text of every other length
      EntryText target = Sample(m) + "x";
      target = t;
      EXPECT_EQ(target, want) << n << " over " << m;
      EntryText other = Sample(m);
      other = std::move(moved);
      EXPECT_EQ(other, want) << n << " moved over " << m;
      moved = std::move(other);
    }
  }
}

TEST(EntryText, TakesAPieceOfItself) {
  // A trimmed view of the text assigned back to it: in place to in place, the
  // heap to in place and the heap to the heap.
  const struct {
    std::size_t length, from, count;
  } cases[] = {{40, 3, 20}, {200, 5, 30}, {200, 5, 150}, {200, 0, 200}, {61, 1, 60}};
  for (const auto& c : cases) {
    const std::string whole = Sample(c.length);
    EntryText t = whole;
    t = t.view().substr(c.from, c.count);
    EXPECT_EQ(t, whole.substr(c.from, c.count)) << c.length << " " << c.from << " " << c.count;
    t = t;  // NOLINT(clang-diagnostic-self-assign-overloaded)
    EXPECT_EQ(t, whole.substr(c.from, c.count));
  }
}

TEST(EntryText, ComparesAndJoinsAsText) {
  const EntryText a = "Dave", b = std::string("Dave"), longer = Sample(100);
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a == "Dave");
  EXPECT_TRUE("Dave" == a);
  EXPECT_FALSE(a == "Dav");
  EXPECT_FALSE(a == longer);
  EXPECT_EQ(a + " 7", "Dave 7");
  EXPECT_EQ("7 " + a, "7 Dave");
  std::string out = "<";
  out += longer;
  EXPECT_EQ(out, "<" + Sample(100));
  const std::string asString = longer;
  EXPECT_EQ(asString, Sample(100));
  EntryText cleared = longer;
  cleared.clear();
  EXPECT_TRUE(cleared.empty());
  EXPECT_EQ(cleared, "");
}

}  // namespace
}  // namespace telorin

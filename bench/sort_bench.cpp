// The sort's passes over a full list (300 entries, one pass per entry): time
// per sort for each order. Prints figures; asserts nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "screens/sort_list.h"
#include "store/phone_list.h"

using namespace telorin;

// The list is built once, then each order is timed over 21 runs on it. The timer takes in the
// whole SortedOrder call, including building its result, but not the printing.
int main() {
  // A fixed seed gives the same entries at each start, so figures from two builds compare the same
  // work.
  std::mt19937 rng(20261224);
  auto word = [&](std::size_t n) {
    std::string s;
    // The literal holds 14 characters, so the index runs 0 to 13 and never reaches its closing
    // null.
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>("aAbBcCdDeE xyz"[rng() % 14]);
    return s;
  };
  PhoneList list;
  for (int i = 0; i < kListCapacity; ++i) {
    std::string name(1, 'N');
    name += word(20);
    list.entries.push_back(MakeEntry(name, word(40), std::to_string(rng() % 100000000),
                                     static_cast<int>(rng() % 500)));
  }
  const char* names[] = {"name up",     "name down", "number up",
                         "number down", "calls up",  "calls down"};
  std::printf("sort of %d entries (%d entries examined a sort)\n", kListCapacity,
              kListCapacity * kListCapacity);
  // The loop number is cast straight to SortOrder, so names must stay in the order of the values 1
  // to 6.
  for (int order = 1; order <= 6; ++order) {
    std::vector<double> ms;
    std::size_t written = 0;
    for (int run = 0; run < 21; ++run) {
      auto start = std::chrono::steady_clock::now();
      written = SortedOrder(list, static_cast<SortOrder>(order)).size();
      ms.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count());
    }
    std::sort(ms.begin(), ms.end());
    // With 21 sorted times, index 10 is the true middle one.
    std::printf("  %-12s %zu written, median %.2f ms, worst %.2f ms\n", names[order - 1], written,
                ms[ms.size() / 2], ms.back());
  }
  return 0;
}

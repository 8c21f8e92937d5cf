/*
 * Composes a notice that the terminal is too small, fitted to that terminal's own rows and
 * columns. Its three parts are wrapped to the width separately, so each starts on a new line. If
 * together they are too tall, the advice on growing is dropped first, and what remains is then cut
 * from the bottom.
 */
#include "platform/posix/terminal/size_notice.h"

#include <cstddef>

#include "platform/text_screen.h"

namespace telorin::terminal {
namespace {

constexpr char kKeep = '\x01';  // a blank that does not break a line

// `text` broken at blanks into lines of at most `width` characters; a word
// longer than that is cut.
std::vector<std::string> Wrap(const std::string& text, int width) {
  // At least 1: with a width of 0 the cutting below would take nothing off the word and never end.
  const std::size_t w = static_cast<std::size_t>(width < 1 ? 1 : width);
  std::vector<std::string> lines;
  std::string line;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(i, end - i);
    i = end;
    while (!word.empty()) {
      if (line.empty() && word.size() > w) {
        lines.push_back(word.substr(0, w));
        word.erase(0, w);
      } else if (line.empty()) {
        line = std::move(word);
        word.clear();
      } else if (line.size() + 1 + word.size() <= w) {
        line += ' ' + word;
        word.clear();
      } else {
        // The word stays for another pass, now with an empty line. At width 12, "Press Ctrl-C"
        // fills a line exactly, "to leave" starts the next, and adding "Telorin." would make 17,
        // so it gets its own.
        lines.push_back(std::move(line));
        line.clear();
      }
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  // Kept blanks become real ones only after wrapping; any earlier, a size could be split at them.
  for (std::string& l : lines) {
    for (char& ch : l) {
      if (ch == kKeep) ch = ' ';
    }
  }
  return lines;
}

// "80 x 25", kept on one line.
std::string Size(int cols, int rows) {
  return std::to_string(cols) + kKeep + 'x' + kKeep + std::to_string(rows);
}

std::string HowToGrow(int rows, int cols) {
  const std::string wide = "at least " + std::to_string(kScreenCols) + " columns wide";
  const std::string high = "at least " + std::to_string(kScreenRows) + " rows high";
  std::string what;
  if (cols < kScreenCols && rows < kScreenRows) {
    what =
        "Make it " + wide + " and " + std::to_string(kScreenRows) + " rows high (a larger window";
  } else if (cols < kScreenCols) {
    what = "Make it " + wide + " (a wider window";
  } else {
    what = "Make it " + high + " (a taller window";
  }
  return what + " or a smaller font) and Telorin goes on where it was.";
}

}  // namespace

std::vector<std::string> SizeNoticeLines(int rows, int cols) {
  const std::string need = "Telorin needs a terminal of at least " +
                           Size(kScreenCols, kScreenRows) + "; this one is " + Size(cols, rows) +
                           ".";
  const std::vector<std::string> parts[] = {Wrap(need, cols), Wrap(HowToGrow(rows, cols), cols),
                                            Wrap("Press Ctrl-C to leave Telorin.", cols)};
  const std::size_t room = static_cast<std::size_t>(rows < 1 ? 1 : rows);
  std::vector<std::string> lines;
  for (const auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
  if (lines.size() > room) {
    lines = parts[0];
    lines.insert(lines.end(), parts[2].begin(), parts[2].end());
  }
  // With very few rows this can cut the Ctrl-C line too, as it comes last.
  if (lines.size() > room) lines.resize(room);
  return lines;
}

}  // namespace telorin::terminal

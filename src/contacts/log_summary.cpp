/*
 * Counts call records into rows of a day or a week ending today, then prints them as a text table
 * with the callers ranked below. The constructor lays out all rows from the options, Add puts one
 * record at a time into its row, the totals and a tally per caller, and Text formats what has been
 * counted so far without changing it. Records with no readable date or outside the span are
 * ignored. Names stay in CP437, one byte a character, until they are printed, so widths can be
 * counted in bytes.
 */
#include "contacts/log_summary.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "dialtext/call_log.h"
#include "dialtext/date_time_text.h"
#include "platform/cp437.h"
#include "platform/letters.h"
#include "store/screening.h"

namespace telorin::contacts {
namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

constexpr int kKinds = 4;
constexpr int kLabelWidth = 16;
constexpr int kBarWidth = 8;
constexpr int kTopCallers = 10;
constexpr std::size_t kNameWidth = 36;  // the log's
constexpr const char* kBlocked = "Blocked.";
constexpr std::array<const char*, kKinds> kColumnTitles = {"Made", "Answered", "Missed", "Blocked"};
constexpr std::array<const char*, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

using Counts = std::array<int, kKinds>;

bool IsRangNote(const std::string& note) {
  // "Rang 1 time." / "Rang 12 times."
  std::size_t at = 5;
  if (!note.starts_with("Rang ")) return false;
  while (at < note.size() && note[at] >= '0' && note[at] <= '9') ++at;
  // No digit moved the position past the prefix, so "Rang times." is refused. For "Rang 12 times."
  // the position stops at 7 and the rest is " times.".
  if (at == 5) return false;
  const std::string rest = note.substr(at);
  return rest == " time." || rest == " times.";
}

std::optional<year_month_day> DateOf(const std::string& iso) {
  int y = 0;
  unsigned m = 0, d = 0;
  // Only the start of the text has to match; what follows the day is ignored. The ok() test below
  // then refuses dates such as February 30.
  if (std::sscanf(iso.c_str(), "%4d-%2u-%2u", &y, &m, &d) != 3) return std::nullopt;
  const year_month_day date{std::chrono::year(y), std::chrono::month(m), std::chrono::day(d)};
  if (!date.ok()) return std::nullopt;
  return date;
}

// "Dec  3" (the log's short month name and day).
std::string MonthDay(const year_month_day& d) {
  char day[4];
  std::snprintf(day, sizeof day, "%2u", static_cast<unsigned>(d.day()));
  return std::string(ShortMonthName(static_cast<int>(static_cast<unsigned>(d.month())))) + " " +
         day;
}

std::string LogDate(const year_month_day& d) {
  return MonthDay(d) + ", " + std::to_string(static_cast<int>(d.year()));
}

std::string Padded(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

std::string RightAligned(int value, int width) {
  std::string s = std::to_string(value);
  // The comparison comes before the subtraction because that is unsigned and would wrap for a long
  // number. A value wider than the column is printed whole and pushes the line right.
  return std::string(s.size() < static_cast<std::size_t>(width) ? width - s.size() : 0, ' ') + s;
}

std::string Duration(long long seconds) {
  char text[32];
  // Hours are not wrapped into days: 3725 seconds give "1:02:05" and 360000 give "100:00:00".
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

class Printer {
 public:
  explicit Printer(bool utf8) : utf8_(utf8) {}

  // A CP437 text from the log as the terminal shows it.
  std::string Text(const std::string& cp437) const {
    if (utf8_) return Utf8FromCp437(cp437);
    std::string out = cp437;
    for (char& c : out) {
      if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    }
    return out;
  }
  // Pads a CP437 text to `width` characters, then shows it.
  std::string Field(const std::string& cp437, std::size_t width) const {
    // Cutting and padding must come before the conversion, since one CP437 byte can become several
    // in UTF-8 and the columns would no longer line up.
    return Text(Padded(cp437.substr(0, width), width));
  }
  std::string Bar(int count, int most) const {
    // Rounds up, so a count above zero shows at least one block: 1 of 100 gives (8 + 99) / 100 =
    // 1, and the largest count fills all 8. The test for zero also avoids dividing by zero when
    // there are no calls.
    int length = most == 0 || count == 0 ? 0 : (count * kBarWidth + most - 1) / most;
    std::string bar;
    for (int i = 0; i < length; ++i) bar += utf8_ ? "\xE2\x96\x88" : "#";  // U+2588 FULL BLOCK
    return bar + std::string(kBarWidth - length, ' ');
  }

 private:
  bool utf8_;
};

struct Row {
  std::string label;
  Counts counts{};
};

// Who called: the number, or the name when the number says nothing.
std::string CallerKey(const LoggedCall& c) {
  const bool noNumber = c.number.empty() || c.number == kUnknownNumber ||
                        c.number == kOutOfAreaName || c.number == kWithheldName;
  // The prefixes keep a name made of digits from falling together with the same number in one map.
  return noNumber ? "name:" + c.name : "number:" + c.number;
}

struct Tally {
  int count = 0;
  std::string name, number;  // as last logged
  std::string lastSeen;      // date and time of the last call
};

template <typename Map>
std::vector<Tally> Ranked(const Map& tallies) {
  std::vector<Tally> out;
  for (const auto& [key, t] : tallies) out.push_back(t);
  // Highest count first; equal counts go by name and then number, so the map's key order does not
  // decide between different callers.
  std::stable_sort(out.begin(), out.end(), [](const Tally& a, const Tally& b) {
    if (a.count != b.count) return a.count > b.count;
    return std::pair(a.name, a.number) < std::pair(b.name, b.number);
  });
  return out;
}

}  // namespace

// Only the first note counts, and only for a call of zero seconds. A record with a length is
// therefore answered or made whatever its notes say, and one of zero seconds without a note is
// too.
CallKind KindOf(const LoggedCall& call) {
  const std::string first = call.notes.empty() ? "" : call.notes.front();
  if (call.seconds == 0 && first == kBlocked) return CallKind::kBlocked;
  if (call.seconds == 0 && (first == kNotAnswered || IsRangNote(first))) return CallKind::kMissed;
  if (call.name == kIncomingCall) return CallKind::kAnswered;
  return CallKind::kMade;
}

struct LogSummarizer::State {
  SummaryOptions o;
  sys_days first, last;
  int perRow = 1, rowCount = 0;
  std::vector<Row> rows;  // from the first day on; with weeks, the last ends today
  Counts total{};
  long long talkSeconds = 0;
  std::map<std::string, Tally> heard, blocked;
};

LogSummarizer::LogSummarizer(const SummaryOptions& options) : s_(std::make_unique<State>()) {
  State& s = *s_;
  s.o = options;
  s.last = sys_days{options.today};
  s.first = s.last - days(options.days - 1);
  s.perRow = options.days > kDaysShownOneByOne ? 7 : 1;
  // Rounds up so that a part week gets a row. For 32 days there are 5 rows: the last four hold 7
  // days each, and the first is cut by the std::max below to the remaining 4.
  s.rowCount = (options.days + s.perRow - 1) / s.perRow;
  for (int r = 0; r < s.rowCount; ++r) {
    const sys_days rowLast = s.last - days((s.rowCount - 1 - r) * s.perRow);
    const sys_days rowFirst = std::max(s.first, rowLast - days(s.perRow - 1));
    const year_month_day a{rowFirst}, b{rowLast};
    Row row;
    if (s.perRow == 1) {
      row.label =
          std::string(kWeekdays[std::chrono::weekday(rowFirst).c_encoding()]) + " " + MonthDay(a);
    } else {
      row.label = MonthDay(a) + " - " + MonthDay(b);
    }
    s.rows.push_back(row);
  }
}

// Defined here because unique_ptr needs the complete State to delete it, and the header only
// declares it.
LogSummarizer::~LogSummarizer() = default;

void LogSummarizer::Add(const LoggedCall& c) {
  State& s = *s_;
  const std::optional<year_month_day> date = DateOf(c.date);
  if (!date) return;
  const sys_days day{*date};
  // This check keeps the row index below within the rows. With 32 days, a call of 8 days ago goes
  // to row 5 - 1 - 8 / 7 = 3, and one of 31 days ago to row 0.
  if (day < s.first || day > s.last) return;
  // Rows are counted back from today: with weeks the first may be shorter.
  const int rowIndex = s.rowCount - 1 - static_cast<int>((s.last - day).count()) / s.perRow;
  const CallKind kind = KindOf(c);
  // The kind's value is the column, so CallKind and kColumnTitles must keep the same order.
  ++s.rows[rowIndex].counts[static_cast<int>(kind)];
  ++s.total[static_cast<int>(kind)];
  if (kind == CallKind::kMade || kind == CallKind::kAnswered) s.talkSeconds += c.seconds;
  if (kind == CallKind::kMade) return;
  // Blocked calls are grouped by name alone, so one name calling from several numbers is a single
  // line.
  Tally& t = kind == CallKind::kBlocked ? s.blocked["name:" + c.name] : s.heard[CallerKey(c)];
  ++t.count;
  const std::string seen = c.date + " " + c.start;
  // Compared as text, which follows time as long as dates and times are zero-padded. The empty
  // initial value lets the first call fill in the name, and on a tie the record added later wins.
  if (seen >= t.lastSeen) {
    t.lastSeen = seen;
    t.name = c.name;
    t.number = c.number;
  }
}

std::string LogSummarizer::Text() const {
  const State& s = *s_;
  const SummaryOptions& o = s.o;
  const Printer print(o.utf8);

  // One scale for all rows and kinds, so bars can be compared across the whole table.
  int most = 0;
  for (const Row& r : s.rows)
    most = std::max(most, *std::max_element(r.counts.begin(), r.counts.end()));

  std::string out = "Calls in " + print.Text(o.logName) + ", " + LogDate(year_month_day{s.first}) +
                    " to " + LogDate(o.today) + " (" + std::to_string(o.days) +
                    (o.days == 1 ? " day" : " days") + ")\n\n";
  std::string head = Padded(s.perRow == 1 ? "Day" : "Week", kLabelWidth);
  // The width repeats that of a cell below: four for the count, a blank, the bar and a blank, 14
  // in all. The totals reach it with 4 + 10.
  for (const char* title : kColumnTitles) head += Padded(title, 4 + 1 + kBarWidth + 1);
  out += TrimRight(head) + "\n";
  for (const Row& r : s.rows) {
    std::string line = Padded(r.label, kLabelWidth);
    for (int k = 0; k < kKinds; ++k) {
      line += RightAligned(r.counts[k], 4) + " " + print.Bar(r.counts[k], most) + " ";
    }
    out += TrimRight(line) + "\n";
  }
  std::string totals = Padded("Total", kLabelWidth);
  for (int k = 0; k < kKinds; ++k)
    totals += RightAligned(s.total[k], 4) + std::string(kBarWidth + 2, ' ');
  out += TrimRight(totals) + "\n\n";

  out += "Talk time: " + Duration(s.talkSeconds) + "\n\n";

  const std::vector<Tally> top = Ranked(s.heard);
  out += top.empty() ? "Heard most: none\n" : "Heard most:\n";
  // Only the first ten are printed, while the blocked names below are listed in full.
  for (std::size_t i = 0; i < top.size() && i < kTopCallers; ++i) {
    out += TrimRight(RightAligned(top[i].count, 4) + "  " + print.Field(top[i].name, kNameWidth) +
                     "  " + print.Text(top[i].number)) +
           "\n";
  }
  const std::vector<Tally> junk = Ranked(s.blocked);
  out += junk.empty() ? "\nBlocked: none\n" : "\nBlocked:\n";
  for (const Tally& t : junk) {
    out += TrimRight(RightAligned(t.count, 4) + "  " + print.Text(t.name)) + "\n";
  }
  return out;
}

std::string LogSummary(const std::vector<LoggedCall>& calls, const SummaryOptions& options) {
  LogSummarizer summary(options);
  for (const LoggedCall& c : calls) summary.Add(c);
  return summary.Text();
}

}  // namespace telorin::contacts

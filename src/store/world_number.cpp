/*
 * Compares and rewrites telephone numbers from the point of view of the country the line is in.
 * LineCountryOf first turns the configured country into a calling code with its dialling prefixes,
 * and that value is then handed to the other functions. InternationalStartOf splits the calling
 * code off a "+" number; LineDialling uses it to build what to dial, and ReadingsOf uses it to
 * bring a number to calling code plus remaining digits. MatchInCountry compares such readings and
 * falls back on NumbersMatch when the country of either side is open. The two tables are constant
 * and no other state is shared.
 */
#include "store/world_number.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/letters.h"
#include "store/caller_lookup.h"

namespace telorin {
namespace {

// The calling codes in use (no code is the start of another, so a number's
// code is its shortest start found here) with the trunk prefix their
// country's numbers take at home (Mexico's went in 2019). Held as
// characters, not pointers, so the tables need no relocation at start-up and
// stay out of memory until a number is read with them.
struct CallingCode {
  // Room for three digits and the terminating null, which the view made by code() stops at;
  // trunkText likewise has room for two characters, as in "06".
  char codeText[4];
  char trunkText[3];
  std::string_view code() const { return codeText; }
  std::string_view trunkPrefix() const { return trunkText; }
};
// An empty trunk prefix means none is taken: ReadingsOf then skips its trunk reading and
// LineDialling puts nothing before a number of the same country. Lookups go by equality, so the
// order is free, but a code that starts another would hide the longer one from CodeAtStart and
// InternationalStartOf.
constexpr CallingCode kCallingCodes[] = {
    {"1", "1"},   {"7", "8"},   {"20", "0"},  {"27", "0"},  {"30", ""},   {"31", "0"},
    {"32", "0"},  {"33", "0"},  {"34", ""},   {"36", "06"}, {"39", ""},   {"40", "0"},
    {"41", "0"},  {"43", "0"},  {"44", "0"},  {"45", ""},   {"46", "0"},  {"47", ""},
    {"48", ""},   {"49", "0"},  {"51", "0"},  {"52", ""},   {"53", "0"},  {"54", "0"},
    {"55", "0"},  {"56", ""},   {"57", "0"},  {"58", "0"},  {"60", "0"},  {"61", "0"},
    {"62", "0"},  {"63", "0"},  {"64", "0"},  {"65", ""},   {"66", "0"},  {"81", "0"},
    {"82", "0"},  {"84", "0"},  {"86", "0"},  {"90", "0"},  {"91", "0"},  {"92", "0"},
    {"93", "0"},  {"94", "0"},  {"95", "0"},  {"98", "0"},  {"211", "0"}, {"212", "0"},
    {"213", "0"}, {"216", ""},  {"218", "0"}, {"220", ""},  {"221", ""},  {"222", ""},
    {"223", ""},  {"224", ""},  {"225", ""},  {"226", ""},  {"227", ""},  {"228", ""},
    {"229", ""},  {"230", ""},  {"231", "0"}, {"232", "0"}, {"233", "0"}, {"234", "0"},
    {"235", ""},  {"236", ""},  {"237", ""},  {"238", ""},  {"239", ""},  {"240", ""},
    {"241", ""},  {"242", ""},  {"243", "0"}, {"244", ""},  {"245", ""},  {"246", ""},
    {"247", ""},  {"248", ""},  {"249", "0"}, {"250", "0"}, {"251", "0"}, {"252", "0"},
    {"253", ""},  {"254", "0"}, {"255", "0"}, {"256", "0"}, {"257", ""},  {"258", ""},
    {"260", "0"}, {"261", "0"}, {"262", "0"}, {"263", "0"}, {"264", "0"}, {"265", "0"},
    {"266", ""},  {"267", ""},  {"268", ""},  {"269", ""},  {"290", ""},  {"291", "0"},
    {"297", ""},  {"298", ""},  {"299", ""},  {"350", ""},  {"351", ""},  {"352", ""},
    {"353", "0"}, {"354", ""},  {"355", "0"}, {"356", ""},  {"357", ""},  {"358", "0"},
    {"359", "0"}, {"370", "8"}, {"371", ""},  {"372", ""},  {"373", "0"}, {"374", "0"},
    {"375", "8"}, {"376", ""},  {"377", "0"}, {"378", ""},  {"380", "0"}, {"381", "0"},
    {"382", "0"}, {"383", "0"}, {"385", "0"}, {"386", "0"}, {"387", "0"}, {"389", "0"},
    {"420", ""},  {"421", "0"}, {"423", "0"}, {"500", ""},  {"501", ""},  {"502", ""},
    {"503", ""},  {"504", ""},  {"505", ""},  {"506", ""},  {"507", ""},  {"508", "0"},
    {"509", ""},  {"590", "0"}, {"591", "0"}, {"592", ""},  {"593", "0"}, {"594", "0"},
    {"595", "0"}, {"596", "0"}, {"597", ""},  {"598", "0"}, {"599", ""},  {"670", ""},
    {"672", ""},  {"673", ""},  {"674", ""},  {"675", ""},  {"676", ""},  {"677", ""},
    {"678", ""},  {"679", ""},  {"680", ""},  {"681", ""},  {"682", ""},  {"683", ""},
    {"685", ""},  {"686", "0"}, {"687", ""},  {"688", ""},  {"689", ""},  {"690", ""},
    {"691", ""},  {"692", "1"}, {"800", ""},  {"808", ""},  {"850", "0"}, {"852", ""},
    {"853", ""},  {"855", "0"}, {"856", "0"}, {"870", ""},  {"878", ""},  {"880", "0"},
    {"881", ""},  {"882", ""},  {"883", ""},  {"886", "0"}, {"888", ""},  {"960", ""},
    {"961", "0"}, {"962", "0"}, {"963", "0"}, {"964", "0"}, {"965", ""},  {"966", "0"},
    {"967", "0"}, {"968", ""},  {"970", "0"}, {"971", "0"}, {"972", "0"}, {"973", ""},
    {"974", ""},  {"975", ""},  {"976", "0"}, {"977", "0"}, {"979", ""},  {"992", ""},
    {"993", "8"}, {"994", "0"}, {"995", "0"}, {"996", "0"}, {"998", "8"},
};

// Region codes and the calling code of each.
struct Region {
  char regionText[3];
  char codeText[4];
  std::string_view region() const { return regionText; }
  std::string_view code() const { return codeText; }
};
// Each code here must also stand in kCallingCodes, because LineCountryOf looks up its trunk prefix
// without testing for nullptr. Several regions may share a code.
constexpr Region kRegions[] = {
    {"AC", "247"}, {"AD", "376"}, {"AE", "971"}, {"AF", "93"},  {"AG", "1"},   {"AI", "1"},
    {"AL", "355"}, {"AM", "374"}, {"AO", "244"}, {"AR", "54"},  {"AS", "1"},   {"AT", "43"},
    {"AU", "61"},  {"AW", "297"}, {"AX", "358"}, {"AZ", "994"}, {"BA", "387"}, {"BB", "1"},
    {"BD", "880"}, {"BE", "32"},  {"BF", "226"}, {"BG", "359"}, {"BH", "973"}, {"BI", "257"},
    {"BJ", "229"}, {"BL", "590"}, {"BM", "1"},   {"BN", "673"}, {"BO", "591"}, {"BQ", "599"},
    {"BR", "55"},  {"BS", "1"},   {"BT", "975"}, {"BW", "267"}, {"BY", "375"}, {"BZ", "501"},
    {"CA", "1"},   {"CC", "61"},  {"CD", "243"}, {"CF", "236"}, {"CG", "242"}, {"CH", "41"},
    {"CI", "225"}, {"CK", "682"}, {"CL", "56"},  {"CM", "237"}, {"CN", "86"},  {"CO", "57"},
    {"CR", "506"}, {"CU", "53"},  {"CV", "238"}, {"CW", "599"}, {"CX", "61"},  {"CY", "357"},
    {"CZ", "420"}, {"DE", "49"},  {"DJ", "253"}, {"DK", "45"},  {"DM", "1"},   {"DO", "1"},
    {"DZ", "213"}, {"EC", "593"}, {"EE", "372"}, {"EG", "20"},  {"EH", "212"}, {"ER", "291"},
    {"ES", "34"},  {"ET", "251"}, {"FI", "358"}, {"FJ", "679"}, {"FK", "500"}, {"FM", "691"},
    {"FO", "298"}, {"FR", "33"},  {"GA", "241"}, {"GB", "44"},  {"GD", "1"},   {"GE", "995"},
    {"GF", "594"}, {"GG", "44"},  {"GH", "233"}, {"GI", "350"}, {"GL", "299"}, {"GM", "220"},
    {"GN", "224"}, {"GP", "590"}, {"GQ", "240"}, {"GR", "30"},  {"GT", "502"}, {"GU", "1"},
    {"GW", "245"}, {"GY", "592"}, {"HK", "852"}, {"HN", "504"}, {"HR", "385"}, {"HT", "509"},
    {"HU", "36"},  {"ID", "62"},  {"IE", "353"}, {"IL", "972"}, {"IM", "44"},  {"IN", "91"},
    {"IO", "246"}, {"IQ", "964"}, {"IR", "98"},  {"IS", "354"}, {"IT", "39"},  {"JE", "44"},
    {"JM", "1"},   {"JO", "962"}, {"JP", "81"},  {"KE", "254"}, {"KG", "996"}, {"KH", "855"},
    {"KI", "686"}, {"KM", "269"}, {"KN", "1"},   {"KP", "850"}, {"KR", "82"},  {"KW", "965"},
    {"KY", "1"},   {"KZ", "7"},   {"LA", "856"}, {"LB", "961"}, {"LC", "1"},   {"LI", "423"},
    {"LK", "94"},  {"LR", "231"}, {"LS", "266"}, {"LT", "370"}, {"LU", "352"}, {"LV", "371"},
    {"LY", "218"}, {"MA", "212"}, {"MC", "377"}, {"MD", "373"}, {"ME", "382"}, {"MF", "590"},
    {"MG", "261"}, {"MH", "692"}, {"MK", "389"}, {"ML", "223"}, {"MM", "95"},  {"MN", "976"},
    {"MO", "853"}, {"MP", "1"},   {"MQ", "596"}, {"MR", "222"}, {"MS", "1"},   {"MT", "356"},
    {"MU", "230"}, {"MV", "960"}, {"MW", "265"}, {"MX", "52"},  {"MY", "60"},  {"MZ", "258"},
    {"NA", "264"}, {"NC", "687"}, {"NE", "227"}, {"NF", "672"}, {"NG", "234"}, {"NI", "505"},
    {"NL", "31"},  {"NO", "47"},  {"NP", "977"}, {"NR", "674"}, {"NU", "683"}, {"NZ", "64"},
    {"OM", "968"}, {"PA", "507"}, {"PE", "51"},  {"PF", "689"}, {"PG", "675"}, {"PH", "63"},
    {"PK", "92"},  {"PL", "48"},  {"PM", "508"}, {"PR", "1"},   {"PS", "970"}, {"PT", "351"},
    {"PW", "680"}, {"PY", "595"}, {"QA", "974"}, {"RE", "262"}, {"RO", "40"},  {"RS", "381"},
    {"RU", "7"},   {"RW", "250"}, {"SA", "966"}, {"SB", "677"}, {"SC", "248"}, {"SD", "249"},
    {"SE", "46"},  {"SG", "65"},  {"SH", "290"}, {"SI", "386"}, {"SJ", "47"},  {"SK", "421"},
    {"SL", "232"}, {"SM", "378"}, {"SN", "221"}, {"SO", "252"}, {"SR", "597"}, {"SS", "211"},
    {"ST", "239"}, {"SV", "503"}, {"SX", "1"},   {"SY", "963"}, {"SZ", "268"}, {"TA", "290"},
    {"TC", "1"},   {"TD", "235"}, {"TG", "228"}, {"TH", "66"},  {"TJ", "992"}, {"TK", "690"},
    {"TL", "670"}, {"TM", "993"}, {"TN", "216"}, {"TO", "676"}, {"TR", "90"},  {"TT", "1"},
    {"TV", "688"}, {"TW", "886"}, {"TZ", "255"}, {"UA", "380"}, {"UG", "256"}, {"US", "1"},
    {"UY", "598"}, {"UZ", "998"}, {"VA", "39"},  {"VC", "1"},   {"VE", "58"},  {"VG", "1"},
    {"VI", "1"},   {"VN", "84"},  {"VU", "678"}, {"WF", "681"}, {"WS", "685"}, {"XK", "383"},
    {"YE", "967"}, {"YT", "262"}, {"ZA", "27"},  {"ZM", "260"}, {"ZW", "263"},
};

// Compares the whole text, not its start: "442" finds nothing although "44" is listed. Callers
// that look for a code at the front pass ever longer pieces.
const CallingCode* FindCallingCode(std::string_view code) {
  for (const CallingCode& c : kCallingCodes)
    if (c.code() == code) return &c;
  return nullptr;
}

// The position after a "(0)" that follows `at` (only separators between),
// else `at`.
std::size_t AfterHomeZero(const std::string& number, std::size_t at) {
  // In "+44 (0)20 7946 0000" the code ends at index 3; the space is passed, "(0)" is found at 4
  // and the result is 7, where "20" begins.
  std::size_t i = at;
  while (i < number.size() && (number[i] == ' ' || number[i] == '-' || number[i] == '.')) ++i;
  // Without a "(0)" the original position is returned, not the one after the separators. When i is
  // at the end, compare sees an empty piece and reports a difference.
  return number.compare(i, 3, "(0)") == 0 ? i + 3 : at;
}

// The known calling code `digits` starts with, or "".
std::string_view CodeAtStart(std::string_view digits) {
  // The view returned points into the table, not into `digits`, so it stays valid after the
  // caller's text is gone.
  for (std::size_t n = 1; n <= 3 && n <= digits.size(); ++n)
    if (const CallingCode* c = FindCallingCode(digits.substr(0, n))) return c->code();
  return {};
}

// A number read every way the line country allows: each reading is the
// calling code and the number's digits after it. Definite when the number
// itself says its country ("+", the international prefix or the trunk
// prefix), and then it has one reading.
struct Readings {
  std::vector<std::string> full;
  bool definite = false;
};

// The order of the tests matters. On a line with "00" and "0", a number starting "0033" also
// starts with the trunk prefix, and would be read as a home number if that test came first.
Readings ReadingsOf(const std::string& number, const LineCountry& line) {
  Readings r;
  if (auto start = InternationalStartOf(number)) {
    // The "(0)" is dropped before the digits are taken, so "+44 (0)20 7946 0000" and "+44 20 7946
    // 0000" both read as "442079460000".
    r.full.push_back(start->callingCode + DigitsOf(std::string_view(number).substr(
                                              AfterHomeZero(number, start->restAt))));
    r.definite = true;
    return r;
  }
  const std::string digits = DigitsOf(number);
  const std::string_view d = digits;
  const std::string_view intl = line.internationalPrefix;
  // The prefix counts only when a known code follows it; otherwise the number goes on to the trunk
  // test.
  if (!intl.empty() && d.starts_with(intl) && !CodeAtStart(d.substr(intl.size())).empty()) {
    r.full.emplace_back(d.substr(intl.size()));
    r.definite = true;
    return r;
  }
  const std::string_view trunk = line.trunkPrefix;
  // Something must follow the trunk prefix. In country 44 with "0", "02079460000" becomes
  // "442079460000", the same reading as its "+" form.
  if (!trunk.empty() && d.starts_with(trunk) && d.size() > trunk.size()) {
    r.full.push_back(line.callingCode + std::string(d.substr(trunk.size())));
    r.definite = true;
    return r;
  }
  // Nothing marks the country here, so both readings are kept. In country 44, "442079460000" gives
  // "44442079460000" as a home number and "442079460000" as an international one; the second is
  // what matches the "+" form.
  r.full.push_back(line.callingCode + digits);
  if (!CodeAtStart(d).empty()) r.full.push_back(digits);  // international without its "+"
  return r;
}

}  // namespace

std::optional<LineCountry> LineCountryOf(const HouseConf& conf, std::string& problem) {
  // Cleared first so that an empty result has two distinct meanings: with no problem text no
  // country is configured, with one the configured country was refused.
  problem.clear();
  if (conf.country.empty()) return std::nullopt;
  std::string_view code = conf.country;
  // The first character alone decides between calling code and region code. A mixture such as
  // "44A" is looked up as a calling code, is not found, and is reported.
  if (IsDigit(conf.country.front())) {
    if (FindCallingCode(code) == nullptr) {
      problem = "country " + conf.country + " is not a calling code in use";
      return std::nullopt;
    }
  } else {
    const Region* r = std::ranges::find(kRegions, code, &Region::region);
    if (r == std::end(kRegions)) {
      problem = "country " + conf.country + " is not a known region code";
      return std::nullopt;
    }
    // From here on `code` is a calling code in both branches, which the prefix choices below rely
    // on.
    code = r->code();
  }
  LineCountry line;
  line.callingCode = std::string(code);
  // A configured prefix wins over the default, here and for the trunk prefix below. With neither
  // set, "GB" gives 44, "00" and "0", while "US" gives 1, "011" and "1".
  line.internationalPrefix = !conf.internationalPrefix.empty() ? conf.internationalPrefix
                             : code == "1"                     ? "011"
                                                               : "00";
  line.trunkPrefix = !conf.trunkPrefix.empty() ? conf.trunkPrefix
                                               : std::string(FindCallingCode(code)->trunkPrefix());
  return line;
}

std::optional<InternationalStart> InternationalStartOf(const std::string& number) {
  std::size_t i = number.find_first_not_of(' ');
  if (i == std::string::npos || number[i] != '+') return std::nullopt;
  std::string code;
  // Digits are added until they form a known code, three at most. For "+44 20" the "4" is unknown
  // and "44" is found at index 2, so restAt is 3, a position in the number as written, separators
  // included.
  for (++i; i < number.size() && code.size() < 3; ++i) {
    // Separators may stand between the "+" and the code but not inside it: "+4 4" ends in no
    // result.
    if (code.empty() && IsNumberSeparator(number[i])) continue;
    if (!IsDigit(number[i])) return std::nullopt;
    code += number[i];
    if (FindCallingCode(code) != nullptr) return InternationalStart{code, i + 1};
  }
  return std::nullopt;
}

std::string LineDialling(const std::string& number, const LineCountry& line) {
  const std::optional<InternationalStart> start = InternationalStartOf(number);
  // A number without a readable "+" code is returned as it came, separators included.
  if (!start) return number;
  // In country 44 with "00" and "0", "+44 (0)20 7946 0000" becomes "02079460000", and a number of
  // country 33 starts with "0033". The code is left out for the line's own country, where the
  // trunk prefix takes its place.
  std::string out = start->callingCode == line.callingCode
                        ? line.trunkPrefix
                        : line.internationalPrefix + start->callingCode;
  // Skipping the "(0)" keeps the home zero from being dialled a second time after the trunk
  // prefix, or wrongly after a foreign code. Characters that are neither digits nor separators are
  // kept.
  for (std::size_t i = AfterHomeZero(number, start->restAt); i < number.size(); ++i)
    if (!IsNumberSeparator(number[i])) out += number[i];
  return out;
}

NumberMatch MatchInCountry(const std::string& a, const std::string& b, const LineCountry& line) {
  // Counts digits only, so separators cannot lift a short number over the limit. RuleMatches
  // compares rules shorter than this itself.
  if (DigitsOf(a).size() < kLeastMatchDigits || DigitsOf(b).size() < kLeastMatchDigits)
    return NumberMatch::kNone;
  const Readings ra = ReadingsOf(a, line), rb = ReadingsOf(b, line);
  // One shared reading is enough. On a line in country 44, "+44 20 7946 0000" and "02079460000"
  // both read as "442079460000" and match in full.
  for (const std::string& x : ra.full)
    if (std::ranges::find(rb.full, x) != rb.full.end()) return NumberMatch::kFull;
  // When both sides name their country and still differ, they are different numbers even if their
  // last digits agree, so the looser comparison below must not be reached.
  if (ra.definite && rb.definite) return NumberMatch::kNone;
  // At least one side leaves its country open here, so NumbersMatch decides on the numbers as
  // given, and its agreement is reported as the weaker kShort.
  return NumbersMatch(a, b) ? NumberMatch::kShort : NumberMatch::kNone;
}

}  // namespace telorin

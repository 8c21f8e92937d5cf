/*
 * Builds and cleans the dial text around the "|" that divides the number from the card number.
 * BuildDialText puts the bar in, CutIgnoreNumbers cuts only between bars, and MaskCardNumber hides
 * what follows the first one. CardNumberForms takes the card number through the same expansion and
 * cutting, so its forms follow the steps of dialing.
 */
#include "dialtext/dial_text.h"

#include <algorithm>

namespace telorin {

namespace {

// The position of the first macro letter in A..J order, or npos.
std::size_t FirstMacroLetter(const std::string& text, std::size_t& letter) {
  // With no macro letter found, `letter` is left at 10, so the caller must test for npos before
  // using it as an index.
  for (letter = 0; letter < 10; ++letter) {
    const std::size_t at = text.find(static_cast<char>('A' + letter));
    if (at != std::string::npos) return at;
  }
  return std::string::npos;
}

}  // namespace

std::string ExpandMacros(std::string text, const MacroTable& macros) {
  for (int done = 0; done < kMaxMacroReplacements; ++done) {
    std::size_t letter = 0;
    const std::size_t at = FirstMacroLetter(text, letter);
    if (at == std::string::npos) break;
    const std::string& macro = macros[letter];
    // The replaced letter itself goes away, hence the - 1: at 1000 characters a macro of two would
    // give 1001 and stops the loop. A macro holding just its own letter never grows the text and
    // is ended by the count.
    if (macro.size() > 1 && text.size() - 1 + macro.size() > kMaxExpandedLength) break;
    text.replace(at, 1, macro);
  }
  return text;
}

std::string BuildDialText(const std::string& number, const Settings& settings,
                          const MacroTable& macros, const DialOptions& options) {
  std::string head = DialOptionOn(options.useDialPrefix) ? settings.dialPrefix : std::string();
  if (!DialOptionOn(options.useCreditCard)) return ExpandMacros(head + number, macros);
  head += settings.creditCardPrefix + number;
  return ExpandMacros(head, macros) + "|" + ExpandMacros(settings.creditCardNumber, macros);
}

std::string CutIgnoreNumbers(const std::string& dialText, const std::string& ignoreNumbers) {
  if (ignoreNumbers.empty()) return dialText;
  std::string out;
  std::size_t begin = 0;
  for (;;) {
    // The min turns npos into the text's end, so the last piece takes the same path as the others.
    const std::size_t bar = std::min(dialText.find('|', begin), dialText.size());
    std::string piece = dialText.substr(begin, bar - begin);
    // Each search starts at the front again, since a cut can join a new match: "12" out of "1122"
    // leaves "12", which is cut too. An empty pattern would match forever, so it must have
    // returned above.
    for (std::size_t at; (at = piece.find(ignoreNumbers)) != std::string::npos;)
      piece.erase(at, ignoreNumbers.size());
    out += piece;
    if (bar == dialText.size()) return out;
    out += '|';
    begin = bar + 1;
  }
}

std::string MaskCardNumber(std::string text) {
  const std::size_t bar = text.find('|');
  if (bar != std::string::npos)
    for (std::size_t i = bar + 1; i < text.size(); ++i) text[i] = '*';
  return text;
}

std::vector<std::string> CardNumberForms(const Settings& settings, const MacroTable& macros) {
  const std::string expanded = ExpandMacros(settings.creditCardNumber, macros);
  const std::string cut = CutIgnoreNumbers(expanded, settings.ignoreNumbers);
  std::string dialed = cut;
  std::erase_if(dialed, [](char c) { return c == '-' || c == ' ' || c == '(' || c == ')'; });
  std::vector<std::string> forms;
  for (const std::string* form : std::initializer_list<const std::string*>{
           &settings.creditCardNumber, &expanded, &cut, &dialed})
    if (!form->empty()) forms.push_back(*form);
  // Equal forms are not merged; the stable sort keeps them in the order they were made.
  std::stable_sort(forms.begin(), forms.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  return forms;
}

}  // namespace telorin

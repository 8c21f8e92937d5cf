#include "dialtext/dial_text.h"

namespace telorin {

namespace {

// The position of the first macro letter in A..J order, or npos.
std::size_t FirstMacroLetter(const std::string& text, std::size_t& letter) {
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

std::string CutIgnoreNumbers(std::string dialText, const std::string& ignoreNumbers) {
  if (ignoreNumbers.empty()) return dialText;
  for (std::size_t at; (at = dialText.find(ignoreNumbers)) != std::string::npos;)
    dialText.erase(at, ignoreNumbers.size());
  return dialText;
}

std::string MaskCardNumber(std::string text) {
  const std::size_t bar = text.find('|');
  if (bar != std::string::npos)
    for (std::size_t i = bar + 1; i < text.size(); ++i) text[i] = '*';
  return text;
}

}  // namespace telorin

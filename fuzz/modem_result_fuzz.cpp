// Feeds arbitrary modem output, in arbitrary chunks, to the result matching
// as the dial loop does. Checks that modemText stays the last 100 characters
// received and that words found in it always give a result.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dialtext/modem_result.h"

namespace {

using namespace telorin;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

bool Has(const std::string& text, std::string_view word) {
  return text.find(word) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  std::string modemText;
  std::string received;
  std::size_t i = 0;
  while (i < in.size()) {
    // A first byte gives the chunk length.
    const std::size_t length = static_cast<unsigned char>(in[i++]) % 64;
    const std::string_view chunk = in.substr(i, length);
    i += chunk.size();
    (void)IsOkChunk(chunk);
    AppendModemText(modemText, chunk);
    received += chunk;
    const std::size_t keep = std::min(received.size(), kModemTextLimit);
    Require(modemText == received.substr(received.size() - keep), "the last 100 characters");

    const DialResult r = MatchDialResult(modemText, chunk);
    Require(r == DialResult::kNone || r == DialResult::kBusy || r == DialResult::kNoCarrier ||
                r == DialResult::kNoDialTone || r == DialResult::kConnect,
            "a known result");
    if (Has(modemText, "BUSY")) Require(r == DialResult::kBusy, "busy first");
    if (Has(modemText, "NO CARRIER"))
      Require(r == DialResult::kBusy || r == DialResult::kNoCarrier, "no carrier second");
    if (Has(modemText, "CONNECT")) Require(r != DialResult::kNone, "connect found");
    if (MatchDialResult(modemText, "") == DialResult::kNone && r != DialResult::kNone)
      Require(!chunk.empty(), "a code needs a chunk");
  }
  return 0;
}

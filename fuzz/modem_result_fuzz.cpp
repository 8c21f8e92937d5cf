// Feeds arbitrary modem output, in arbitrary chunks, to the result matching
// as the dial loop does. Checks that modemText stays the last 100 characters
// received, that words found in it always give a result, and that what is
// found (results, the OK) is the same however the output was cut.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dialtext/modem_result.h"
#include "require.h"

namespace {

using namespace telorin;

using fuzz::Require;

bool Has(const std::string& text, std::string_view word) {
  return text.find(word) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  std::string modemText;
  std::string received;
  ResultLines cut;
  FoundResults seen;  // every pass's findings together
  std::string taken;  // as the OK wait keeps it
  bool okSeen = false;
  std::size_t i = 0;
  while (i < in.size()) {
    // A first byte gives the chunk length.
    const std::size_t length = static_cast<unsigned char>(in[i++]) % 64;
    const std::string_view chunk = in.substr(i, length);
    i += chunk.size();
    taken += chunk;
    okSeen = okSeen || IsOkText(taken);
    if (taken.size() > kModemTextLimit) taken.erase(0, taken.size() - kModemTextLimit);
    AppendModemText(modemText, chunk);
    received += chunk;
    const std::size_t keep = std::min(received.size(), kModemTextLimit);
    Require(modemText == received.substr(received.size() - keep), "the last 100 characters");

    cut.Add(chunk);
    const FoundResults found = cut.Take();
    seen.busy = seen.busy || found.busy;
    seen.noCarrier = seen.noCarrier || found.noCarrier;
    seen.noDialTone = seen.noDialTone || found.noDialTone;
    seen.connect = seen.connect || found.connect;
    const DialResult r = MatchDialResult(modemText, found);
    Require(r == DialResult::kNone || r == DialResult::kBusy || r == DialResult::kNoCarrier ||
                r == DialResult::kNoDialTone || r == DialResult::kConnect,
            "a known result");
    if (Has(modemText, "BUSY")) Require(r == DialResult::kBusy, "busy first");
    if (Has(modemText, "NO CARRIER"))
      Require(r == DialResult::kBusy || r == DialResult::kNoCarrier, "no carrier second");
    if (Has(modemText, "CONNECT")) Require(r != DialResult::kNone, "connect found");
    if (MatchDialResult(modemText, {}) == DialResult::kNone && r != DialResult::kNone)
      Require(!chunk.empty(), "a code needs a chunk");
  }
  ResultLines whole;
  whole.Add(received);
  const FoundResults all = whole.Take();
  Require(all.busy == seen.busy && all.noCarrier == seen.noCarrier &&
              all.noDialTone == seen.noDialTone && all.connect == seen.connect,
          "results do not depend on the cuts");
  Require(okSeen == IsOkText(received), "the OK does not depend on the cuts");
  return 0;
}

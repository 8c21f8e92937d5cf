// Feeds arbitrary modem output, in arbitrary chunks, to the caller-ID reader
// and to a second reader one byte at a time, each through a report watch that
// also hands the lines to a modem primer. Checks that both hear the same and
// the primers and watches agree (the cuts never matter), that no field
// outgrows a line, and that the shown texts stay within what was sent.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dialtext/call_blocker.h"
#include "dialtext/caller_id.h"
#include "dialtext/modem_primer.h"
#include "require.h"

namespace {

using namespace telorin;

using fuzz::Require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  CallerIdReader chunked, bytewise;
  ReportWatch chunkedWatch, byteWatch;
  ModemPrimer chunkedPrimer({}), bytePrimer({});
  Millis now = 0;
  Require(chunkedPrimer.Advance(now) == bytePrimer.Advance(now), "the same first command");
  int chunkedRings = 0, chunkedFields = 0, byteRings = 0, byteFields = 0;
  std::size_t i = 0;
  while (i < in.size()) {
    // A first byte gives the chunk length; 255 starts the next call.
    const unsigned char head = static_cast<unsigned char>(in[i++]);
    if (head == 255) {
      chunked.NextCall();
      bytewise.NextCall();
      chunkedWatch.NextCall();
      byteWatch.NextCall();
      continue;
    }
    const std::string_view chunk = in.substr(i, head % 64);
    i += chunk.size();
    ++now;
    const CallerIdNews news = chunkedWatch.Feed(chunked, chunk, now, {&chunkedPrimer});
    chunkedRings += news.rings;
    chunkedFields += news.fields;
    for (char b : chunk) {
      const CallerIdNews one =
          byteWatch.Feed(bytewise, std::string_view(&b, 1), now, {&bytePrimer});
      byteRings += one.rings;
      byteFields += one.fields;
    }
    Require(chunked.Heard() == bytewise.Heard(), "the same report whatever the cuts");
    Require(chunkedRings == byteRings && chunkedFields == byteFields, "the same counts");
    Require(chunkedWatch.CompleteByLines() == byteWatch.CompleteByLines(), "the same watch");
    Require(chunkedPrimer.Advance(now) == bytePrimer.Advance(now), "the same commands");
    Require(chunkedPrimer.Done() == bytePrimer.Done() &&
                chunkedPrimer.CallerIdOn() == bytePrimer.CallerIdOn(),
            "the same preparation");
    const CallerId& h = chunked.Heard();
    for (const std::string* f : {&h.date, &h.time, &h.name, &h.number}) {
      Require(f->size() <= CallerIdReader::kMaxLine, "a field within a line");
    }
    const std::string shown = ShownNumber(h.number);
    Require(shown == h.number || shown == "Private number" || shown == "Unknown", "shown number");
    const std::string name = ShownName(h.name);
    Require(name.empty() || name == h.name, "shown name");
  }
  return 0;
}

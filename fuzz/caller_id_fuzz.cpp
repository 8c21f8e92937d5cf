// Feeds arbitrary modem output, in arbitrary chunks, to the caller-ID reader
// and to a second reader one byte at a time. Checks that both hear the same
// (the cuts never matter), that no field outgrows a line, and that the shown
// texts stay within what was sent.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dialtext/caller_id.h"
#include "require.h"

namespace {

using namespace telorin;

using fuzz::Require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  CallerIdReader chunked, bytewise;
  int chunkedRings = 0, chunkedFields = 0, byteRings = 0, byteFields = 0;
  std::size_t i = 0;
  while (i < in.size()) {
    // A first byte gives the chunk length; 255 starts the next call.
    const unsigned char head = static_cast<unsigned char>(in[i++]);
    if (head == 255) {
      chunked.NextCall();
      bytewise.NextCall();
      continue;
    }
    const std::string_view chunk = in.substr(i, head % 64);
    i += chunk.size();
    const CallerIdNews news = chunked.Feed(chunk);
    chunkedRings += news.rings;
    chunkedFields += news.fields;
    for (char b : chunk) {
      const CallerIdNews one = bytewise.Feed(std::string_view(&b, 1));
      byteRings += one.rings;
      byteFields += one.fields;
    }
    Require(chunked.Heard() == bytewise.Heard(), "the same report whatever the cuts");
    Require(chunkedRings == byteRings && chunkedFields == byteFields, "the same counts");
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

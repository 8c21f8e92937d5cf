// Recognising what the modem answers: the OK after a command and the result
// of a dialing attempt. Pure functions over the received text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace telorin {

// modemText holds only the last this many received characters.
constexpr std::size_t kModemTextLimit = 100;

// The chunk of the latest read ends a WaitForOk: it contains "OK", or a
// carriage return, "0" and a carriage return (the numeric OK).
bool IsOkChunk(std::string_view lastChunk);

enum class DialResult { kNone, kBusy, kNoCarrier, kNoDialTone, kConnect };

// The result of one pass of Results. Words are found anywhere in modemText
// ("BUSY", "NO CARRIER", "NO DIALTONE", "CONNECT"); the numeric code is the
// numeric value of lastChunk alone (0 unless it starts with a number): 7 busy,
// 3 no carrier, 6 no dial tone, 1, 5 or 10 and more connect; 8 and others are
// nothing. The first that holds wins, in the order busy, no carrier, no dial
// tone, connect.
DialResult MatchDialResult(std::string_view modemText, std::string_view lastChunk);

// Appends a chunk to modemText and keeps only its last kModemTextLimit
// characters.
void AppendModemText(std::string& modemText, std::string_view chunk);

}  // namespace telorin

// The end of a call: notes, one record appended to the call log, the entry's
// call count raised and the list saved, then the next marked entry or the list.
#pragma once

#include <string>

#include "dialtext/call_log.h"
#include "program/flow.h"

namespace telorin {

struct Program;

// Full-screen editing of the call notes; the screen is put back afterwards.
void NotesEditor(Program& p, const std::string& title);
Step EndCall(Program& p);
// Creates the log with its header when it is missing, then appends the
// call's record in one write.
void WriteLogRecord(Program& p);
// The same for a record made elsewhere (a missed incoming call).
void AppendLogRecord(Program& p, const CallRecord& record);

// A call's count after one more call: at most 32767.
int RaisedCallCount(int calls);

}  // namespace telorin

#pragma once
// Runs parsed script commands on a Session. A failed expect is printed with its line number
// and the run goes on; a line that cannot run (a node reference that names no node, a file
// that cannot be written) stops the run. Main thread only.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "runner/Script.h"
#include "runner/StateDump.h"

namespace runner {

class Session;

struct ScriptOutcome {
    int expectFailures = 0;
    std::optional<ScriptError> error;  // the line that stopped the run
};

// `scriptName` prefixes the messages ("play.txt:12: …"); with `trace` each line is printed
// there, with the game time, as it starts.
ScriptOutcome runScript(Session& session, const std::vector<Command>& commands, const std::string& scriptName,
                        std::ostream& out, std::ostream* trace = nullptr);

// The value `query` selects in `dump` (node queries look in the running scene); nullopt and
// `why` when there is none.
std::optional<Json> evaluateQuery(const Query& query, const Json& dump, std::string* why);
// `actual OP expected`; numbers are equal within 1e-4, element by element inside arrays and
// objects. Ordering compares two numbers or two strings; anything else is false.
bool compare(const Json& actual, CompareOp op, const Json& expected);

}  // namespace runner

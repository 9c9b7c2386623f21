// panelctl run's scripts come from files and standard input: any bytes are
// read without overrunning; a script read whole has its steps in line order
// within the limits, one refused names a line of it and keeps no step.
#include "cli/Script.h"
#include "protocol/CommandText.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const cli::Script script = cli::parseScript(text);
    if (!script.error.isEmpty()) {
        if (!script.steps.isEmpty() || script.errorLine < 1 || script.errorLine > text.count('\n') + 1)
            abort();
        return 0;
    }
    int line = 0;
    for (const cli::ScriptStep& step : script.steps) {
        if (step.line <= line || step.ms < 0 || step.ms > cli::kMaxStepMs || step.bytes.size() > protocol::kMaxCommandBytes)
            abort();
        if (step.kind != cli::ScriptStep::Kind::Pause && step.bytes.isEmpty())
            abort();
        line = step.line;
    }
    return 0;
}

// The program's own log ("<installation>/Log/velmor.log"): one line per call, with the time.
// Nothing is written before the start-up has set the log folder (velmor::LogFolder).
#pragma once

#include <string>

namespace velmor {

void WriteProgramLog(const std::string& line);

}  // namespace velmor

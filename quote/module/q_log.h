// The quote module's text log "QUOTN": one per process, made at its first line in the log
// folder then in force ("./Log/" until a module's main path replaces it).
#pragma once

#include <string>

namespace qen::log {
class logfile;
}

qen::log::logfile& q_logfile();
// Later lines of a log already in use keep going to the folder it was made with.
void q_set_log_folder(const std::string& folder);
std::string q_log_folder();

// What the web engine needs before its first page: run as root, the engine's sandbox cannot start and is switched
// off (logged once).
#pragma once

namespace qen::browser {

void prepare_engine();

}  // namespace qen::browser

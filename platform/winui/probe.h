// The inspection socket that a test driving the program from another process reads its windows
// through (probe.cpp).
#pragma once

namespace qen::winui {
// Listens on the socket path that QEN_WINUI_PROBE names, when it names one.
void start_probe_if_asked();
}  // namespace qen::winui

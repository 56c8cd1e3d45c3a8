// The inspection socket that a test driving the program from another process reads its windows
// through (probe.cpp).
#pragma once

#include <string>
#include <vector>

namespace qen::winui {
// The registered message the socket asks a window that draws its own rows (a sheet): wParam
// kProbeShownRows for the rows on screen (the cells' texts of each), kProbeHeaderCells for the
// header's cells (caption, then "x y w h" on the screen), kProbeDrawnItems for what a chart drew
// that no text shows (its bars, drawings and labels, each line named by its kind); lParam a
// ProbeLines* that the window appends to. Nonzero when it answered.
inline constexpr const wchar_t* kProbeRowsMessage = L"QEN_PROBE_ROWS";
using ProbeLines = std::vector<std::vector<std::wstring>>;
enum : unsigned { kProbeShownRows = 0, kProbeHeaderCells = 1, kProbeDrawnItems = 2 };

// Listens on the socket path that QEN_WINUI_PROBE names, when it names one.
void start_probe_if_asked();
}  // namespace qen::winui

// The composites' download-and-compute sequence, shared by the composite list dialog's refresh
// and the main frame's composite refresh command.
#pragma once

class CWnd;

// Nothing without composites. Otherwise, while the day history may be incomplete, asks whether
// to download the members' day, week and month history first (a one-off history download);
// then the members' quotes; then the refresh window, which computes every composite. The
// windows are modal over the owner. True when the sequence ran.
bool RunComboRefresh(CWnd* owner);

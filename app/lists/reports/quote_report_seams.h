// What the reports need of an issue that is not part of the program yet: the user block manager
// ("Symbol picker, block choice, user block manager and block operations, marks"), opened modally
// from the custom-block tab's menu. Until that issue replaces this seam it does nothing; tests put
// a stand-in in.
#pragma once

#include <functional>

class CWnd;

// The process's seam (UI thread only).
std::function<void(CWnd* owner_frame, CWnd* parent)>& UserBlockManagerSeam();

void OpenUserBlockManager(CWnd* owner_frame, CWnd* parent);

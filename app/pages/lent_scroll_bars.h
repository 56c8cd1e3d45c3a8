// A view whose sheet asks it for scroll bars may itself sit in a container that lends bars (a
// tabbed report, a block list): the container is asked first, and when it answers with a bar of
// its own it takes every request of that bar.
#pragma once

#include "controls/sheet/sheet_wnd.h"

// Hands the request to the view's parent when the parent lends the bar; true when it did, with
// the parent's answer in *result.
bool PassToLendingHost(CWnd& view, CSSheetWnd* sheet, WPARAM bar, tagSCROLLBARREQSTR* request, int* result);

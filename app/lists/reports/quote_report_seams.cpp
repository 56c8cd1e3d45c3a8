/*
 * Keeps the callback in a function-local static, built on first use, and calls it once one is set.
 */
#include "app/lists/reports/quote_report_seams.h"

std::function<void(CWnd* owner_frame, CWnd* parent)>& UserBlockManagerSeam()
{
    static std::function<void(CWnd*, CWnd*)> seam;
    return seam;
}

void OpenUserBlockManager(CWnd* owner_frame, CWnd* parent)
{
    if (const auto& seam = UserBlockManagerSeam()) seam(owner_frame, parent);
}

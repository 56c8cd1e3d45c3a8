// Seam: the period, command and formula quick bars' parts that the symbol, period and settings
// code calls. The bars' own code (period entries, display schemes, formula pages, the self-list
// button) replaces this file.
#include "app/chartviews/ta_view.h"

void CTAView::BuildPeriodBar() {}
void CTAView::SelectPeriodButton() {}
bool CTAView::UpdateSchemeButtons(bool) { return false; }
void CTAView::RebuildFormulaBar() {}
void CTAView::UpdateSelfSelectButton() {}

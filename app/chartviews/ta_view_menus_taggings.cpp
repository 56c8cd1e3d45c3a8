// What the menus read of the cross-period taggings.
#include "app/chartviews/ta_view.h"

const std::vector<std::string>& CTAView::TaggingNames() const { return m_vecTaggingStudy; }
bool CTAView::TaggingLinesShown() const { return m_bShowLine; }
bool CTAView::TaggingTextsShown() const { return m_bShowTxt; }

// TEMPORARY until the taggings and overlays land from the other half of the view.
void CTAView::AddOverlap() {}
void CTAView::ClearOverlaps() {}
void CTAView::SelectTagging() {}
void CTAView::ClearTaggings() {}
void CTAView::SetShowTaggingLines(bool on) { m_bShowLine = on; }
void CTAView::SetShowTaggingTexts(bool on) { m_bShowTxt = on; }

// A sample page as the terminal builds one: a splitter window with a chart above a quote list
// and a tick list, and an information column on the right that folds to a strip; every view
// scrolls with skinned scroll bars. Used by its test and for the screenshot.
#pragma once

#include "controls/layout/scroll_bar.h"
#include "controls/layout/splitter_wnd.h"

#include <memory>
#include <string>

namespace splitter_sample {

enum class Content { Chart, Quotes, Ticks, Info };

class SampleView : public CView {
    DECLARE_DYNCREATE(SampleView)

public:
    Content content = Content::Quotes;
    CSScrollBar vertical;
    CSScrollBar horizontal;  // the chart's only
    // Gives the view its content and its scroll bars, skinned from the two files.
    void Setup(Content what, const std::wstring& vertical_skin, const std::wstring& horizontal_skin);
    void OnDraw(CDC* dc) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    // Tells the splitter which view is active, so that it frames it in the selected colour.
    void OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view) override;
};

struct SamplePage {
    CFrameWnd* frame = nullptr;  // deletes itself with its window
    std::unique_ptr<CSSplitterWnd> splitter;
    SampleView* chart = nullptr;
    SampleView* quotes = nullptr;
    SampleView* ticks = nullptr;
    SampleView* info = nullptr;
    CSSplitter* right_fold = nullptr;  // the root: its second column folds (type 2)
    ~SamplePage();
};

// Writes the vertical and horizontal skins into `folder` (once per folder).
void WriteSkins(const std::string& folder);
// The page at `where` on the screen, its skins read from `folder`.
std::unique_ptr<SamplePage> CreateSamplePage(const CRect& where, const std::string& folder);

}  // namespace splitter_sample

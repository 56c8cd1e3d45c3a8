// CCreatePageView: the view of the built-in page that creates a page. It shows a picture with
// the caption "创建新版面" under it; a click on the picture asks the owner frame (command 3731)
// to switch the layout edit mode on and create a new custom page.
#pragma once

#include "app/pages/base_view.h"

#include <memory>

class CxImage;

class CCreatePageView : public CBaseView {
    DECLARE_DYNCREATE(CCreatePageView)

public:
    static constexpr uint16_t kViewType = 26;
    static constexpr unsigned long kCreatePageCommand = 3731;
    // The picture's file in the resources folder.
    static constexpr const char* kPictureFile = "create_page.png";

    CCreatePageView();
    ~CCreatePageView() override;

    uint16_t GetViewType() override { return kViewType; }
    void RecalcLayout() override;
    void DrawContent(CDC* dc) override;
    void Redraw() override;

    // All zero until the first layout with a valid picture.
    const CRect& GetPictureRect() const { return m_pictureRect; }
    bool HasPicture() const;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnLButtonDown(UINT flags, CPoint point) override;

private:
    std::unique_ptr<CxImage> m_picture;
    CRect m_pictureRect;
};

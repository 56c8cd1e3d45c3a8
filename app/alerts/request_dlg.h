// The wait box ("数据请求") a screening dialog shows while it waits for the server: a turning
// "loading" picture over one line of blue text on white. Created hidden by its owner, shown for
// each request and hidden when the answer comes; the picture turns only while the box shows.
#pragma once

#include "platform/winui/dialog.h"

#include <memory>

class CSGifPicture;
class CStaticEx;

class CRequestDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 200;
    enum : int { kText = 1156, kPicture = 1157 };

    explicit CRequestDlg(CWnd* parent);
    ~CRequestDlg() override;

    // Creates the box's window over the parent; the owner hides it at once.
    BOOL CreateModeless();
    void SetText(const CString& text);

    // For tests.
    CSGifPicture& GetPicture() const { return *m_picture; }
    bool HasPicture() const { return m_pictureLoaded; }

protected:
    BOOL OnInitDialog() override;
    void OnShowWindow(BOOL show, UINT status) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnDestroy() override;

private:
    std::unique_ptr<CSGifPicture> m_picture;
    std::unique_ptr<CStaticEx> m_text;
    bool m_pictureLoaded = false;
};

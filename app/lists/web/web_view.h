// The base of the views that show one web page in their page cell. The page is shown either by a child browser of
// the browser library (embedded mode, the browser option on) or by the browser control (control mode). The view
// hands itself to the library as the browser's callback and takes that back before it goes, so the library never
// calls a view that no longer exists.
#pragma once

#include "app/pages/base_view.h"
#include "platform/browser/chrome_callback.h"

#include <memory>
#include <string>

class ChromeBrowser;
class CWebBrowser2;

class CWebView : public CBaseView, public ChromeCallback {
public:
    static constexpr UINT kControlId = 101;

    ~CWebView() override;

    // The child browser's id (0 until the library made it) and the control (a window in control mode only).
    int GetBrowserId() const { return m_browserId; }
    CWebBrowser2& GetControl() const { return *m_control; }
    virtual bool IsEmbedded() const { return m_embedded; }

    void DrawContent(CDC* dc) override;

protected:
    // `control_text`: the control's window text; `control_style`: the style bits it gets beside WS_CHILD |
    // WS_VISIBLE; `silent`: whether the control shows no script errors.
    CWebView(const wchar_t* control_text, DWORD control_style, bool silent);

    static ChromeBrowser& Chrome();

    // In control mode the control is made; failing that, the view's window is not made.
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

    // A child browser in the view at the rectangle, showing the address, the view as its callback.
    void CreateBrowser(const std::wstring& url, const CRect& rect);
    // Embedded: the browser to the area when there is one; control: the control moved there and repainted.
    void PlaceBrowser(const CRect& area);
    bool HasControl() const;

    // Key messages of the browser are posted to the view, so they reach the view's key table.
    bool PostBrowserKey(const MSG* message);
    // Keys go to the window as usual instead of the key table, and the right button shows no menu.
    BOOL PreTranslateWithoutKeyTable(MSG* msg);

    int m_browserId = 0;
    std::unique_ptr<CWebBrowser2> m_control;

private:
    void ForgetCallback();

    bool m_isCallback = false;  // the library holds the view as its browser's callback
    const wchar_t* m_controlText;
    DWORD m_controlStyle;
    bool m_silent;
    bool m_embedded;
};

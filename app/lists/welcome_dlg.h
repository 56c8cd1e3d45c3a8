// The welcome page: a modal window that shows one web page, shown once after the main window
// when the network configuration names a welcome address. The page is shown by a child browser of the browser
// library when the browser option is on, by the browser control otherwise; the window closes with its caption
// button or Esc.
#pragma once

#include "platform/browser/chrome_callback.h"
#include "platform/winui/dialog.h"

#include <memory>
#include <string>

class CWebBrowser2;

class CWelcomeDlg : public CDialog, public ChromeCallback {
public:
    static constexpr UINT kTemplate = 183;
    static constexpr UINT kBrowserId = 101;

    // `embedded`: the browser option (on: the browser library's child browser).
    explicit CWelcomeDlg(CWnd* parent = nullptr, bool embedded = false);
    ~CWelcomeDlg() override;

    // The page address, 8-bit text in code page 936.
    void SetUrl(const std::string& url);
    const std::wstring& GetUrl() const { return m_url; }
    // The browser control; its window exists while the dialog runs (unless it could not be made).
    CWebBrowser2& GetBrowser() const { return *m_browser; }
    // The child browser's id (0 until the library made one).
    int GetBrowserId() const { return m_browserId; }

    void OnBrowserCreated() override;

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* dc) override;

private:
    void Navigate();

    std::wstring m_url;
    std::unique_ptr<CWebBrowser2> m_browser;
    int m_browserId = 0;
    bool m_embedded = false;
};

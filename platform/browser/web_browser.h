// The embedded browser control: a child window that shows the page at an address. Only http and https pages and
// "about:blank" are opened; other addresses, downloads and new windows are refused. The page is rendered by the web
// engine; a build without it shows the page's text, formatted, with the title on top. A newer navigation drops an
// older one that is still loading.
#pragma once

#include "platform/winui/wnd.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

class CRichEditCtrl;

class CWebBrowser2 : public CWnd {
public:
    CWebBrowser2();
    ~CWebBrowser2() override;

    BOOL Create(LPCTSTR window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Shows the page at the address; false (and nothing changes) for an address that is neither http(s) nor
    // "about:blank".
    bool Navigate(const std::wstring& url);
    const std::wstring& GetLocationURL() const { return m_location; }
    // True while a page is loading.
    bool GetBusy() const { return m_busy; }
    // Loads the current page again.
    void Refresh();

    // No script error dialogs: kept for the caller, this control never shows any.
    void SetSilent(bool silent) { m_silent = silent; }
    bool GetSilent() const { return m_silent; }
    // Without the browser's own frame and bars: this control has none.
    void SetFullScreen(bool full) { m_fullScreen = full; }
    bool GetFullScreen() const { return m_fullScreen; }

    // The text of the page shown: its title, a blank line, then its text ("\n" line breaks); an error page when
    // the load failed. Empty while loading.
    std::wstring GetShownText() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    struct Load;
    void StopLoading();
    void Show(const std::wstring& title, const std::wstring& text);
    void OnLoaded(unsigned generation);

    // Text form: the text control and the page being fetched.
    std::unique_ptr<CRichEditCtrl> m_view;
    std::shared_ptr<Load> m_load;
    std::thread m_worker;
    [[maybe_unused]] unsigned m_generation = 0;
    // Engine form: the engine's window and the text of the page it shows.
    std::unique_ptr<CWnd> m_engine;
    std::wstring m_shown;
    std::wstring m_location;
    bool m_busy = false;
    bool m_silent = false;
    bool m_fullScreen = false;
};

/*
 * Loads a browser library at run time and passes calls on to the entries found in it. Load has to
 * come first: it fills the module handle and the function pointers that the other calls test
 * before use, and it keeps the folder from which Initialize builds its two paths. Text that the
 * library receives is copied into a temporary buffer first, which lives only as long as the call.
 */
#include "app/lists/chrome_browser.h"

#include "base/common/text_codec.h"
#include "base/common/xpath.h"

#include <vector>

namespace {

// The library may write into the address: a writable buffer of at least 256 characters, zero-terminated.
std::vector<wchar_t> writable(const std::wstring& text) {
    // A text of 10 characters gets 256 slots and one of 300 gets 301, so at least one zero is left
    // behind the text.
    std::vector<wchar_t> buffer(std::max<size_t>(256, text.size() + 1), L'\0');
    std::copy(text.begin(), text.end(), buffer.begin());
    return buffer;
}

template <class Fn>
void bind(HMODULE module, const char* name, Fn& entry) {
    // GetProcAddress answers null for a name the library does not export; the pointer then stays
    // null, which is what the callers test.
    entry = reinterpret_cast<Fn>(GetProcAddress(module, name));
}

}  // namespace

const wchar_t* ChromeBrowser::LibraryName() { return L"Sulvane.so"; }

bool ChromeBrowser::Load() { return Load(qen::text::utf8_to_wide(XPath::GetMainPath())); }

bool ChromeBrowser::Load(const std::wstring& folder) {
    if (m_module) return true;
    // A failed load is remembered too: later calls answer false without searching again, even when
    // they name another folder.
    if (m_tried) return false;
    m_tried = true;
    std::wstring path = folder;
    if (!path.empty() && path.back() != L'/') path += L'/';
    // Kept with its closing slash, so that Initialize can append names to it directly.
    m_folder = path;
    m_module = LoadLibrary((path + LibraryName()).c_str());
    if (!m_module) return false;
    bind(m_module, "Chrome_Initialize", m_initialize);
    bind(m_module, "Chrome_Shutdown", m_shutdown);
    bind(m_module, "Chrome_CreateChildBrowser", m_createChildBrowser);
    bind(m_module, "Chrome_GetBrowserHWnd", m_getBrowserHWnd);
    bind(m_module, "Chrome_MoveWindow", m_moveWindow);
    bind(m_module, "Chrome_LoadBrowserURL", m_loadBrowserURL);
    bind(m_module, "Chrome_SetCallback", m_setCallback);
    bind(m_module, "Chrome_GoBack", m_goBack);
    bind(m_module, "Chrome_GoForward", m_goForward);
    bind(m_module, "Chrome_Refresh", m_refresh);
    bind(m_module, "Chrome_RefreshIgnoreCache", m_refreshIgnoreCache);
    bind(m_module, "Chrome_Stop", m_stop);
    bind(m_module, "Chrome_SetFocus", m_setFocus);
    return true;
}

bool ChromeBrowser::Initialize(HINSTANCE instance) {
    if (!m_module || !m_initialize) return false;
    std::vector<wchar_t> companion = writable(m_folder + L"Gorwin");
    std::vector<wchar_t> data = writable(m_folder + L"chrome");
    return m_initialize(instance, companion.data(), data.data(), 99);
}

void ChromeBrowser::Shutdown() {
    if (m_module && m_shutdown) m_shutdown();
}

bool ChromeBrowser::CreateChildBrowser(HWND parent, const std::wstring& url, const RECT& rect, int* id, ChromeCallback* callback) {
    if (!m_module || !m_createChildBrowser) return false;
    // The library works on this copy; whatever it writes there never reaches the caller's string.
    std::vector<wchar_t> address = writable(url);
    return m_createChildBrowser(parent, address.data(), &rect, id, callback);
}

HWND ChromeBrowser::GetBrowserHWnd(int id) {
    if (!m_module || !m_getBrowserHWnd) return nullptr;
    return m_getBrowserHWnd(id);
}

bool ChromeBrowser::MoveWindow(int id, const RECT& rect) {
    if (!m_module || !m_moveWindow) return false;
    return m_moveWindow(id, &rect) != 0;
}

void ChromeBrowser::LoadBrowserURL(int id, const std::wstring& url) {
    if (!m_module || !m_loadBrowserURL) return;
    std::vector<wchar_t> address = writable(url);
    m_loadBrowserURL(id, address.data());
}

void ChromeBrowser::SetCallback(int id, ChromeCallback* callback) {
    if (m_module && m_setCallback) m_setCallback(id, callback);
}

/*
 * Downloads a page with libcurl on the calling thread and turns its body into UTF-8. During the
 * transfer one callback collects the body under a size limit and another watches the stop flag;
 * both reach the caller's data through a Transfer on the stack. Failures end up as text in the
 * page's error field, and ok is derived from that field being empty.
 */
#include "platform/browser/page_fetch.h"

#include "base/common/text_codec.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace qen::browser {
namespace {

constexpr long kConnectSeconds = 10;
constexpr long kTotalSeconds = 30;

struct Transfer {
    FetchedPage* page;
    const std::atomic<bool>* stop;
    bool too_big = false;
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Checked before appending, so the body never exceeds the limit. Returning fewer bytes than
    // were offered makes libcurl abort the transfer.
    if (t->page->body.size() + n > kMaxPageBytes) {
        t->too_big = true;
        return 0;
    }
    t->page->body.append(data, n);
    return n;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero result aborts the transfer; libcurl also calls this while no data arrives, so a
    // stalled fetch can be stopped.
    return static_cast<Transfer*>(user)->stop->load() ? 1 : 0;
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

void init_curl_once() {
    // Fetches may start on several threads, and the global setup must run only once.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

bool is_web_address(std::string_view url) {
    const std::string l = lower(url.substr(0, 8));
    return l.rfind("http://", 0) == 0 || l.rfind("https://", 0) == 0;
}

FetchedPage fetch_page(const std::string& url, const std::atomic<bool>& stop) {
    FetchedPage page;
    if (!is_web_address(url)) {
        page.error = "not a web address";
        return page;
    }
    init_curl_once();
    CURL* curl = curl_easy_init();
    if (!curl) {
        page.error = "no transfer";
        return page;
    }
    Transfer t{&page, &stop};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTotalSeconds);
    // Keeps libcurl from using signals for its timeouts, which would not suit a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    // The progress callback is called only when this is switched off.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &page.status);
    char* type = nullptr;
    // The string belongs to the handle, so it is copied before the cleanup.
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) page.content_type = type;
    curl_easy_cleanup(curl);
    // Tested first, since libcurl reports the refused body only as a write error.
    if (t.too_big) page.error = "page too large";
    else if (rc != CURLE_OK) page.error = curl_easy_strerror(rc);
    else if (page.status >= 400) page.error = "HTTP " + std::to_string(page.status);
    page.ok = page.error.empty();
    // A failed page carries no partial body or server error page.
    if (!page.ok) page.body.clear();
    return page;
}

std::string page_text_utf8(const FetchedPage& page) {
    std::string type = lower(page.content_type);
    if (type.find("charset") == std::string::npos) {
        // Pages often name their charset only in a <meta> near the start.
        const std::string head = lower(std::string_view(page.body).substr(0, 2048));
        // Only 24 characters from the word on are kept, enough for charset="gb18030", so a "gbk"
        // elsewhere in the head does not count.
        if (const size_t at = head.find("charset"); at != std::string::npos) type = head.substr(at, 24);
    }
    const bool gbk = type.find("gbk") != std::string::npos || type.find("gb2312") != std::string::npos ||
                     type.find("gb18030") != std::string::npos;
    if (!gbk) return page.body;
    return qen::text::wide_to_utf8(qen::text::gbk_to_wide(page.body));
}

}  // namespace qen::browser

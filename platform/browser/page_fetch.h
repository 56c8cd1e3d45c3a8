// Fetches a web page over http(s) for the browser control: bounded in time and size, redirects followed only to
// http(s), stoppable from another thread.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

namespace qen::browser {

struct FetchedPage {
    bool ok = false;
    long status = 0;
    std::string body;          // as sent
    std::string content_type;  // the Content-Type header, empty when absent
    std::string error;         // what went wrong, when !ok
};

constexpr size_t kMaxPageBytes = 4 * 1024 * 1024;

// True for addresses whose scheme is http or https (any case).
bool is_web_address(std::string_view url);

// Fetches the address; `stop` set from another thread ends the transfer early.
FetchedPage fetch_page(const std::string& url, const std::atomic<bool>& stop);

// The page's text as UTF-8: GBK/GB2312/GB18030 pages (by header or <meta>) are converted, others taken as UTF-8.
std::string page_text_utf8(const FetchedPage& page);

}  // namespace qen::browser

/*
 * Builds a libcurl handle from a request, runs it on the calling thread and reports the outcome.
 * OpenHandle makes the settings both kinds of transfer share; HttpFetch then adds a writer that
 * appends to a string, and HttpDownload one that writes to a file. The abort flag is read in
 * libcurl's progress callback, so another thread can end a transfer under way.
 */
#include "app/account/http_transfer.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <mutex>

namespace {

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* s) const { curl_slist_free_all(s); }
};

size_t AppendToString(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

size_t WriteToFile(char* data, size_t size, size_t count, void* user)
{
    // libcurl expects the number of bytes taken, while fwrite counts items, hence the product. A
    // short write returns less than was offered, which makes libcurl end the transfer with an
    // error.
    return std::fwrite(data, size, count, static_cast<std::FILE*>(user)) * size;
}

// A result other than zero makes libcurl abort; without a flag the transfer runs on to its end or
// its time limit.
int AbortCheck(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* abort = static_cast<const std::atomic<bool>*>(user);
    return abort && abort->load() ? 1 : 0;
}

// Sets up what every transfer shares; null when no handle can be made.
std::unique_ptr<CURL, CurlDeleter> OpenHandle(const HttpRequest& request, bool to_file,
                                              std::unique_ptr<curl_slist, SlistDeleter>& headers)
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return curl;
    const TransferLimits limits = DefaultTransferLimits();
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    // Keeps libcurl from using signals for its time-outs, which would be unsafe in a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.connect_seconds);
    // A large file may take long as long as data keeps coming, so only a stall ends it; a reply in
    // memory gets a fixed total time.
    if (to_file) {
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limits.stall_seconds);
    } else {
        curl_easy_setopt(c, CURLOPT_TIMEOUT, request.total_seconds ? request.total_seconds : limits.total_seconds);
    }
    if (request.post) {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // The size goes first because the next option copies that many bytes; a body with zero
        // bytes in it is then sent whole.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
        curl_easy_setopt(c, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
    }
    if (!request.accept_encoding.empty())
        curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, request.accept_encoding.c_str());
    // Appending returns the head of the list, so ownership is released for the call and taken back
    // with its result.
    for (const auto& h : request.headers)
        headers.reset(curl_slist_append(headers.release(), h.c_str()));
    if (headers)
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    // libcurl calls the progress callback only when this option is 0.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, AbortCheck);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(request.abort));
    return curl;
}

}  // namespace

TransferLimits& DefaultTransferLimits()
{
    static TransferLimits limits;
    return limits;
}

HttpReply HttpFetch(const HttpRequest& request)
{
    HttpReply reply;
    // libcurl keeps a pointer to the header list without copying it. Declared before the handle,
    // the list is destroyed after it.
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    auto curl = OpenHandle(request, false, headers);
    if (!curl) {
        reply.error = "no HTTP handle";
        return reply;
    }
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, AppendToString);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply.body);
    const CURLcode code = curl_easy_perform(curl.get());
    // Only the transfer is judged here: a 404 reply gives ok with status 404, and the caller must
    // check the status.
    reply.ok = code == CURLE_OK;
    reply.code = static_cast<int>(code);
    if (!reply.ok)
        reply.error = curl_easy_strerror(code);
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &reply.status);
    return reply;
}

bool HttpDownload(const HttpRequest& request, const std::string& path, std::string* error)
{
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    auto curl = OpenHandle(request, true, headers);
    if (!curl)
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error)
            *error = "cannot open " + path;
        return false;
    }
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, WriteToFile);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, file);
    const CURLcode code = curl_easy_perform(curl.get());
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    // Closing flushes the last buffered bytes, so a full disk may show only here; the result
    // therefore counts towards success.
    const bool written = std::fclose(file) == 0;
    if (code != CURLE_OK && error)
        *error = curl_easy_strerror(code);
    return code == CURLE_OK && status == 200 && written;
}

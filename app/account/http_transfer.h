// One HTTP transfer over libcurl's easy interface, always bounded: a connect time-out, and
// either a total time-out (replies read into memory) or a stall limit (files, which may be
// large), and a shared abort flag that ends a running transfer when the task processor stops.
#pragma once

#include <atomic>
#include <string>
#include <vector>

struct TransferLimits {
    long connect_seconds = 10;
    long total_seconds = 30;
    // A file transfer that moves less than one byte per second for this long is given up.
    long stall_seconds = 30;
};

// The limits every transfer uses; tests shorten them.
TransferLimits& DefaultTransferLimits();

struct HttpReply {
    bool ok = false;      // the transfer completed (any HTTP status)
    long status = 0;      // the HTTP response code
    std::string body;
    std::string error;    // libcurl's text when not ok
    int code = 0;         // libcurl's result code (0 success)
};

struct HttpRequest {
    std::string url;
    bool post = false;
    std::string body;                  // the POST body
    std::vector<std::string> headers;  // "Name:value"
    const std::atomic<bool>* abort = nullptr;
    // In place of the default total time-out when not 0 (replies in memory only).
    long total_seconds = 0;
    // Replies in these encodings ("gzip, deflate") are decoded; a header of `headers` still
    // announces what it says.
    std::string accept_encoding;
};

// The reply body in memory.
HttpReply HttpFetch(const HttpRequest& request);

// The body written to `path` (opened "wb", replacing it) as it arrives; false (with the partial
// file left) when the file cannot be opened, the transfer fails or the status is not 200.
bool HttpDownload(const HttpRequest& request, const std::string& path, std::string* error = nullptr);

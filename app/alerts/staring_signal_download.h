// Fetching the day's signal list of a signal-list group from the quote server in chunks, once per
// program run: each answer names how many records remain and the next chunk is asked for until
// none does. Every request is checked; a download ends with a message when a request fails, when
// 30 seconds pass without a chunk, or when the remaining count stops falling. Only answers to this
// download's own requests are followed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class StaringSignalDownload {
public:
    static constexpr std::int32_t kChunk = 5000;
    static constexpr std::int64_t kTimeoutMs = 30'000;

    enum class step {
        idle,      // nothing to do (not this download's answer)
        more,      // the next chunk was asked for
        done,      // complete: screen now
        failed,    // ended; Message() says why
    };

    // The request the download sends (the client's, unless a test gives one).
    using Requester = std::function<bool(std::uint8_t group, std::int32_t count)>;
    explicit StaringSignalDownload(Requester requester = {});

    // Whether a complete download finished in this program run.
    static bool Downloaded();
    static void ForgetDownloaded();  // for tests

    bool IsRunning() const { return m_running; }
    std::int32_t Remaining() const { return m_remaining; }
    const std::wstring& Message() const { return m_message; }

    // Asks for the first chunk; false (with the message) when the request fails.
    bool Start(std::uint8_t group);
    // An answer of the signal list: the group and the records still to fetch.
    step OnAnswer(std::uint8_t group, std::int32_t remaining);
    // A look at the clock: failed once the answer is overdue.
    step Tick();
    void Stop() { m_running = false; }

private:
    bool Request();
    step Fail(const wchar_t* message);

    Requester m_request;
    bool m_running = false;
    std::uint8_t m_group = 0;
    std::int32_t m_remaining = -1;  // -1 before the first answer
    std::int64_t m_askedMs = 0;
    std::wstring m_message;
};

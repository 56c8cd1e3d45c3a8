// A desktop whose market trades: the loopback server's clock set into a session of the desktop
// market's trading day, standing there until the journey moves it on. While it stands, what the
// server serves stands too, so a journey can compare what the program shows with the server's
// own answers (server_witness.h) without a race against the next trade; moving it on is the
// market trading. Only the wall clock is held: the monotonic one stays the system's, so the
// pushes keep their pace, an idle connection its time-out and every wait its length. The
// program runs in its own process on the system's clock and shows the day the server serves.
#pragma once

#include "base/clock.h"
#include "tests/app/journeys/desktop/desktop_session.h"
#include "tests/app/journeys/desktop/server_witness.h"
#include "tools/quote-server/local_clock.h"

#include <atomic>
#include <chrono>

namespace desktop {

// The wall clock where the journey set it, moved on by `advance` alone; the monotonic clock the
// system's.
class held_clock final : public qen::clock {
public:
    explicit held_clock(wall_point at) : m_wall(at.time_since_epoch().count()) {}
    wall_point wall() const override { return wall_point(wall_point::duration(m_wall.load())); }
    mono_point mono() const override { return std::chrono::steady_clock::now(); }
    void advance(std::chrono::seconds by)
    {
        m_wall += std::chrono::duration_cast<wall_point::duration>(by).count();
    }

private:
    std::atomic<wall_point::duration::rep> m_wall;
};

// The trading day the desktop market was made for (the one the server serves by the system's
// clock) at a time of its morning session.
inline qen::clock::wall_point market_day_at(int hour, int minute)
{
    uint16_t year = 0;
    uint8_t month = 0, day = 0;
    quote_server::local_date().get_date(year, month, day);
    return qen::from_local(year, month, day, hour, minute, 0);
}

class trading_session : public desktop_session {
public:
    // Ten o'clock: half an hour of trades behind, and the market trades on when the clock moves.
    static constexpr int kHour = 10, kMinute = 0;

    qen::xdate market_day() const { return quote_server::local_date(); }

    // The server stopped, and started again on its port over the same folder: it replays its
    // day to the clock's moment, as a server restarted in the middle of a session does.
    void stop_server()
    {
        m_port = server->port();
        server->stop();
    }
    bool start_server_again()
    {
        quote_server::server_options options;
        options.data_folder = server_tree.path();
        options.log_folder = server_tree / "Log";
        options.data = desktop_market_data();
        options.port = m_port;
        server = std::make_unique<quote_server::quote_server>(options);
        return server->start();
    }

    // The server asked on a connection of the journey's own.
    server_witness& witness()
    {
        if (!m_witness) m_witness = std::make_unique<server_witness>(server->port());
        return *m_witness;
    }

    // The screen kept as a PNG file where VELMOR_DESKTOP_SHOTS names a folder, to look at what
    // the journey saw at its key steps.
    void keep_screen(const std::string& name) const
    {
        if (const char* folder = std::getenv("VELMOR_DESKTOP_SHOTS"); folder && *folder)
            x.save_screen(std::string(folder) + "/" + name + ".png");
    }

    held_clock clock{market_day_at(kHour, kMinute)};
    qen::scoped_clock installed{clock};

private:
    std::unique_ptr<server_witness> m_witness;
    uint16_t m_port = 0;
};

}  // namespace desktop

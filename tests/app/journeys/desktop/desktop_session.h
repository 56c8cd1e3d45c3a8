// A trader's desktop for the journeys that go through the window system: a virtual X display of
// its own (Xvfb, on a display number the server picks itself), a window manager on it (openbox,
// as a user's desktop runs one), the loopback market-data server in this process on a free port
// over the full market (desktop_market.h), and the terminal program installed in a scratch
// folder as scripts/run installs it, started as a process of its own. Keys and mouse go in as X
// input events (XTest, through xdotool); what the program shows is read back through its
// inspection socket (windows, texts, focus, list rows) and, where only a picture tells, from the
// screen's pixels.
//
// Every wait is for a condition, bounded generously, so that a loaded machine makes a journey
// slower, never wrong.
#pragma once

#include "tests/app/journeys/desktop/desktop_market.h"
#include "tests/app/journeys/desktop/x_screen.h"
#include "tests/support/market_configuration.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/quote_server.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace desktop {

using clock_type = std::chrono::steady_clock;

// Polls `ready` until it holds or `timeout` passed; the pause between looks only spares the CPU.
inline bool wait_until(const std::function<bool()>& ready, std::chrono::milliseconds timeout = std::chrono::seconds(60))
{
    const auto end = clock_type::now() + timeout;
    for (;;) {
        if (ready()) return true;
        if (clock_type::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// A program started with extra environment entries, ended (terminated, then killed) and reaped
// with the object.
class child_process {
public:
    child_process() = default;
    child_process(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  const std::string& output_file = "/dev/null", int keep_fd = -1)
    {
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) environment.emplace_back(*e);
        for (const std::string& entry : env) {
            const std::string name = entry.substr(0, entry.find('=') + 1);
            std::erase_if(environment, [&](const std::string& old) { return old.starts_with(name); });
            environment.push_back(entry);
        }
        std::vector<char*> args, envp;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, output_file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (keep_fd >= 0) posix_spawn_file_actions_adddup2(&actions, keep_fd, keep_fd);
        // Its own process group, so that what it starts ends with it.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        if (posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    child_process(child_process&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }
    child_process& operator=(child_process&& other) noexcept
    {
        std::swap(pid_, other.pid_);
        return *this;
    }
    ~child_process() { stop(); }

    bool started() const { return pid_ > 0; }
    // Whether it is still running (false once it ended, and reaped).
    bool running()
    {
        if (pid_ <= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exit_status_ = status;
            pid_ = -1;
            return false;
        }
        return true;
    }
    // Waits for its end; its exit code, or -1 when it did not end in time or died of a signal.
    int wait(std::chrono::milliseconds timeout = std::chrono::seconds(60))
    {
        if (!wait_until([this] { return !running(); }, timeout)) return -1;
        return WIFEXITED(exit_status_) ? WEXITSTATUS(exit_status_) : -1;
    }
    void stop()
    {
        if (pid_ <= 0) return;
        ::kill(-pid_, SIGTERM);
        if (wait(std::chrono::seconds(10)) == -1 && pid_ > 0) {
            ::kill(-pid_, SIGKILL);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int exit_status_ = 0;
};

// One window as the program's inspection socket describes it.
struct window_info {
    std::string handle;
    unsigned id = 0;
    std::string window_class;
    bool visible = false;
    bool enabled = false;
    int x = 0, y = 0, width = 0, height = 0;
    std::string text;

    int center_x() const { return x + width / 2; }
    int center_y() const { return y + height / 2; }
};

// Undoes the socket's escapes of tabs, line ends and backslashes.
inline std::string unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

inline std::vector<std::string> split(const std::string& line, char by)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, by)) parts.push_back(part);
    if (!line.empty() && line.back() == by) parts.emplace_back();
    return parts;
}

inline std::optional<window_info> parse_window(const std::string& line)
{
    const std::vector<std::string> f = split(line, '\t');
    if (f.size() < 6) return std::nullopt;
    window_info w;
    w.handle = f[0];
    w.id = static_cast<unsigned>(std::strtoul(f[1].c_str(), nullptr, 10));
    w.window_class = f[2];
    w.visible = f[3].size() == 2 && f[3][0] == '1';
    w.enabled = f[3].size() == 2 && f[3][1] == '1';
    std::istringstream(f[4]) >> w.x >> w.y >> w.width >> w.height;
    w.text = unescape(f[5]);
    return w;
}

// The program's inspection socket, asked a question at a time.
class probe_client {
public:
    explicit probe_client(std::string path) : path_(std::move(path)) {}
    ~probe_client()
    {
        if (fd_ >= 0) ::close(fd_);
    }

    // The answer's lines; none when the program does not answer (not up yet, gone, or busy for
    // longer than the bound).
    std::optional<std::vector<std::string>> ask(const std::string& question)
    {
        if (fd_ < 0 && !connect()) return std::nullopt;
        const std::string line = question + "\n";
        if (::send(fd_, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) return drop();
        std::string reply;
        const auto end = clock_type::now() + std::chrono::seconds(30);
        while (reply.size() < 2 || reply.compare(reply.size() - 2, 2, ".\n") != 0 ||
               (reply.size() > 2 && reply[reply.size() - 3] != '\n')) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock_type::now()).count();
            pollfd p{fd_, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return drop();
            char buffer[8192];
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) return drop();
            reply.append(buffer, static_cast<size_t>(n));
        }
        reply.resize(reply.size() - 2);
        std::vector<std::string> lines = split(reply, '\n');
        if (!lines.empty() && lines.back().empty()) lines.pop_back();
        return lines;
    }

private:
    bool connect()
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return true;
        drop();
        return false;
    }
    std::nullopt_t drop()
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        return std::nullopt;
    }

    std::string path_;
    int fd_ = -1;
};

// An X display of its own with a window manager on it.
class x_desktop {
public:
    // Starts Xvfb, which picks a free display number and tells it (no fixed number that another
    // test could hold), then openbox; false when either did not come up.
    bool start(const std::string& scratch, const std::string& geometry = "1600x900x24")
    {
        int pipe_fds[2];
        if (::pipe(pipe_fds) != 0) return false;
        xvfb_ = child_process({"Xvfb", "-displayfd", std::to_string(pipe_fds[1]), "-screen", "0", geometry,
                               "-nolisten", "tcp", "-noreset"},
                              {}, scratch + "/xvfb.log", pipe_fds[1]);
        ::close(pipe_fds[1]);
        std::string number;
        const auto end = clock_type::now() + std::chrono::seconds(60);
        while (number.empty() || number.back() != '\n') {
            pollfd p{pipe_fds[0], POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock_type::now()).count();
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) break;
            char c;
            if (::read(pipe_fds[0], &c, 1) != 1) break;
            number += c;
        }
        ::close(pipe_fds[0]);
        if (number.empty() || number.back() != '\n') return false;
        number.pop_back();
        display_ = ":" + number;
        window_manager_ = child_process({"openbox", "--sm-disable"}, {"DISPLAY=" + display_}, scratch + "/openbox.log");
        // The window manager is up once it names its check window on the root window.
        return wait_until([this] {
            const std::string out = run_output({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
            return out.find("window id #") != std::string::npos;
        });
    }

    const std::string& display() const { return display_; }

    // A tool run on the display to its end; its standard output.
    std::string run_output(const std::vector<std::string>& argv) const
    {
        temp_folder out;
        child_process tool(argv, {"DISPLAY=" + display_}, out / "out");
        if (tool.wait(std::chrono::seconds(60)) != 0) return {};
        return read_file(out / "out");
    }
    bool run(const std::vector<std::string>& argv) const
    {
        child_process tool(argv, {"DISPLAY=" + display_});
        return tool.wait(std::chrono::seconds(60)) == 0;
    }

    // ---- X input, as a keyboard and a mouse give it ----

    // Types the text on whatever window has the X keyboard focus, a key (with Shift where the
    // character needs it) per character.
    bool type(const std::string& text) const { return run({"xdotool", "type", "--delay", "40", "--", text}); }
    // Presses a key combination ("ctrl+a", "BackSpace", "Return").
    bool key(const std::string& keys) const { return run({"xdotool", "key", "--delay", "40", keys}); }
    bool click(int x, int y, int button = 1) const
    {
        return run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)}) &&
               run({"xdotool", "click", std::to_string(button)});
    }

    screen_picture screen() const { return grab_screen(display_); }
    // The screen saved as a PNG file, to look at when a journey fails.
    bool save_screen(const std::string& file) const
    {
        const screen_picture p = screen();
        if (p.pixels.empty()) return false;
        png_writer::write(file, p.width, p.height, [&](int px, int py) { return 0xFF000000u | p.at(px, py); }, false);
        return true;
    }

private:
    child_process xvfb_, window_manager_;
    std::string display_;
};

// The terminal program installed and running on the desktop, against the loopback server.
class desktop_session : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(x.start(scratch.path(), screen_geometry())) << "no X display with a window manager (Xvfb, openbox)";
        quote_server::server_options options;
        options.data_folder = server_tree.path();
        options.log_folder = server_tree / "Log";
        options.data = desktop_market_data();
        // The run's market, made once by the test fixture; without it (the journeys run by hand
        // without ctest) the server makes its own, which takes longer.
        if (std::filesystem::exists(quote_server::server_files::stamp(QEN_DESKTOP_MARKET)))
        {
            link_market(QEN_DESKTOP_MARKET, options.data_folder);
            linked_times_ = times_of_linked_files(options.data_folder);
        }
        server = std::make_unique<quote_server::quote_server>(options);
        ASSERT_TRUE(server->start());
        install();
    }

    void TearDown() override
    {
        // A failed journey leaves a picture of the screen and the program's output where
        // VELMOR_DESKTOP_SHOTS names a folder.
        if (HasFailure())
            if (const char* folder = std::getenv("VELMOR_DESKTOP_SHOTS"); folder && *folder)
            {
                std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
                std::replace(name.begin(), name.end(), '/', '_');
                x.save_screen(std::string(folder) + "/" + name + ".png");
                std::error_code ignored;
                std::filesystem::copy_file(scratch / "velmor.log", std::string(folder) + "/" + name + ".log",
                                           std::filesystem::copy_options::overwrite_existing, ignored);
            }
        program.stop();
        if (server) server->stop();
        for (const std::string& file : written_through_links(linked_times_))
            ADD_FAILURE() << file << " was written in place: the write reached the market every journey shares";
    }

    // The screen saved under the name where VELMOR_DESKTOP_SHOTS names a folder, to look at
    // what a journey saw at a step that matters.
    void keep_picture(const std::string& name) const
    {
        if (const char* folder = std::getenv("VELMOR_DESKTOP_SHOTS"); folder && *folder)
            x.save_screen(std::string(folder) + "/" + name + ".png");
    }

    // The screen the journey's desktop has (width x height x depth).
    virtual std::string screen_geometry() const { return "1600x900x24"; }

    // The installation as scripts/run makes it: the program in bin/, the shipped files, the
    // server's port in Net.xml and the markets' configuration from the server's tree.
    void install()
    {
        namespace fs = std::filesystem;
        const fs::path root = install_tree.path();
        fs::create_directories(root / "bin");
        std::error_code linked;
        fs::create_hard_link(QEN_VELMOR_PROGRAM, root / "bin/velmor", linked);
        if (linked) fs::copy_file(QEN_VELMOR_PROGRAM, root / "bin/velmor");
        fs::copy(QEN_SOURCE_DIR "/app/install", root, fs::copy_options::recursive | fs::copy_options::skip_existing);
        write_file((root / "Sys/Net.xml").string(),
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NET_V1>\n<NM Name=\"本机行情\" Ip=\"127.0.0.1\" Port=\"" +
                       std::to_string(server->port()) + "\"/>\n</NET_V1>\n");
        frame_test::copy_market_configuration(server_tree / "Sys", (root / "Sys").string());
    }

    // Starts the program and logs in through its login window by keyboard and mouse (the
    // "登录" button clicked, or Enter pressed in the password field where log_in_with_enter is
    // set); false (with the test failed) when no main window came up.
    bool log_in_with_enter = false;
    bool start()
    {
        const std::string socket = scratch / "probe";
        program = child_process({install_tree / "bin/velmor"},
                                {"DISPLAY=" + x.display(), "QT_QPA_PLATFORM=xcb", "QEN_WINUI_PROBE=" + socket},
                                scratch / "velmor.log");
        probe = std::make_unique<probe_client>(socket);
        std::optional<window_info> login;
        if (!wait_until([&] { return (login = shown_window_with_child(login_user_field)).has_value(); },
                        std::chrono::seconds(120))) {
            ADD_FAILURE() << "no login window; the program's output:\n" << read_file(scratch / "velmor.log");
            return false;
        }
        EXPECT_TRUE(retype_until_shown(login->handle, login_user_field, "tester"));
        EXPECT_TRUE(retype_until_shown(login->handle, login_password_field, "any"));
        if (log_in_with_enter) {
            x.key("Return");  // from the password field, where the keyboard is after typing it
        } else {
            const std::optional<window_info> button = child(login->handle, login_button);
            if (!button) return false;
            x.click(button->center_x(), button->center_y());
        }
        if (!wait_until([&] { return (main = shown_window_of_class("CLASSNAME_QEN_HOXU_VELMOR")).has_value(); },
                        std::chrono::seconds(120))) {
            ADD_FAILURE() << "no main window after the login";
            return false;
        }
        // The first page is up once one of its views has the keyboard.
        if (!wait_until([&] { auto f = focus(); return f && f->window_class != "#32770"; }, std::chrono::seconds(60))) {
            ADD_FAILURE() << "no view of the main window has the keyboard";
            return false;
        }
        return true;
    }

    // ---- what the program shows ----

    std::vector<window_info> windows() const { return described(probe->ask("windows")); }
    std::vector<window_info> children(const std::string& handle) const
    {
        return described(probe->ask("children " + handle));
    }
    std::optional<window_info> focus() const
    {
        const auto list = described(probe->ask("focus"));
        return list.empty() ? std::nullopt : std::optional(list.front());
    }
    std::optional<window_info> child(const std::string& parent, unsigned id) const
    {
        for (const window_info& c : children(parent))
            if (c.id == id) return c;
        return std::nullopt;
    }
    // The program's windows the window system shows: the toolkit's message boxes are windows of
    // their own, which the inspection socket does not see.
    std::vector<std::string> program_windows() const
    {
        std::vector<std::string> ids;
        for (const std::string& id :
             split(x.run_output({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(program.pid())}), '\n'))
            if (!id.empty()) ids.push_back(id);
        return ids;
    }
    // Clicks the dialog's control (a button) by a real click on its middle.
    void press(const window_info& dialog, unsigned id)
    {
        const std::optional<window_info> button = child(dialog.handle, id);
        ASSERT_TRUE(button.has_value()) << dialog.text << " has button " << id;
        x.click(button->center_x(), button->center_y());
    }
    std::optional<std::string> text_of(const std::string& parent, unsigned id) const
    {
        const auto c = child(parent, id);
        return c ? std::optional(c->text) : std::nullopt;
    }
    std::optional<window_info> shown_window(const std::string& caption) const
    {
        for (const window_info& w : windows())
            if (w.visible && w.text == caption) return w;
        return std::nullopt;
    }
    std::optional<window_info> shown_window_of_class(const std::string& window_class) const
    {
        for (const window_info& w : windows())
            if (w.visible && w.window_class == window_class) return w;
        return std::nullopt;
    }
    std::optional<window_info> shown_window_with_child(unsigned id) const
    {
        for (const window_info& w : windows())
            if (w.visible && child(w.handle, id)) return w;
        return std::nullopt;
    }
    // The quote list of the page on screen: the largest shown sheet of the main window.
    std::optional<window_info> shown_sheet() const
    {
        std::optional<window_info> found;
        for (const window_info& c : children(main->handle))
            if (c.visible && c.id == quote_sheet_id && (!found || c.width * c.height > found->width * found->height)) found = c;
        return found;
    }
    // Waits for a shown top-level window of the caption.
    std::optional<window_info> wait_for_window(const std::string& caption,
                                               std::chrono::milliseconds timeout = std::chrono::seconds(60)) const
    {
        std::optional<window_info> found;
        wait_until([&] { return (found = shown_window(caption)).has_value(); }, timeout);
        return found;
    }
    // The captions of the shown top-level windows, front first, for messages.
    std::string shown_captions() const
    {
        std::string out;
        for (const window_info& w : windows())
            if (w.visible && !w.text.empty()) out += "\"" + w.text + "\" ";
        return out;
    }
    // The shown top-level windows of a caption (the keyboard wizard opened by stray keys).
    size_t shown_windows_captioned(const std::string& caption) const
    {
        size_t n = 0;
        for (const window_info& w : windows()) n += w.visible && w.text == caption;
        return n;
    }

    // The rows of a list (tab-separated columns), the rows on screen of a sheet (a quote list),
    // or the shown items of a tree followed by their places on the screen ("text\tx y w h").
    std::vector<std::string> rows(const std::string& handle) const
    {
        std::vector<std::string> out;
        if (auto lines = probe->ask("rows " + handle))
            for (const std::string& line : *lines) out.push_back(unescape(line));
        return out;
    }
    // The header cells of a sheet (a quote list), with their places on the screen; a column
    // scrolled out of sight has no place (width 0).
    struct header_cell {
        std::string text;
        int x = 0, y = 0, width = 0, height = 0;
    };
    std::vector<header_cell> header(const std::string& sheet) const
    {
        std::vector<header_cell> out;
        if (auto lines = probe->ask("header " + sheet))
            for (const std::string& line : *lines) {
                const std::vector<std::string> f = split(line, '\t');
                if (f.size() < 2) continue;
                header_cell cell{unescape(f[0])};
                std::istringstream(f[1]) >> cell.x >> cell.y >> cell.width >> cell.height;
                out.push_back(cell);
            }
        return out;
    }

    // The items of the pop-up menu on the screen, with whether they can be chosen and where.
    struct menu_item {
        std::string text;
        bool enabled = false;
        int x = 0, y = 0, width = 0, height = 0;
    };
    std::vector<menu_item> shown_menu() const
    {
        std::vector<menu_item> out;
        if (auto lines = probe->ask("menu"))
            for (const std::string& line : *lines) {
                const std::vector<std::string> f = split(line, '\t');
                if (f.size() < 3) continue;
                menu_item item{unescape(f[0]), f[1] == "1"};
                std::istringstream(f[2]) >> item.x >> item.y >> item.width >> item.height;
                out.push_back(item);
            }
        return out;
    }
    // The message boxes on the screen (the toolkit's own windows): caption, text and buttons.
    struct message_box {
        std::string caption, text;
        std::vector<menu_item> buttons;  // each button's text and place
    };
    std::vector<message_box> shown_boxes() const
    {
        std::vector<message_box> out;
        if (auto lines = probe->ask("boxes"))
            for (const std::string& line : *lines) {
                const std::vector<std::string> f = split(line, '\t');
                if (f.size() == 4 && f[0] == "box") out.push_back({unescape(f[1]), unescape(f[2])});
                if (f.size() == 3 && f[0] == "button" && !out.empty()) {
                    menu_item button{unescape(f[1]), true};
                    std::istringstream(f[2]) >> button.x >> button.y >> button.width >> button.height;
                    out.back().buttons.push_back(button);
                }
            }
        return out;
    }
    // Waits for the pop-up menu to offer the item and clicks it; false when it never did.
    bool choose_menu_item(const std::string& text)
    {
        std::optional<menu_item> found;
        wait_until([&] {
            for (const menu_item& item : shown_menu())
                if (item.text == text && item.enabled) found = item;
            return found.has_value();
        }, std::chrono::seconds(30));
        return found && x.click(found->x + found->width / 2, found->y + found->height / 2);
    }
    // Types a code as a trader opens a symbol, over the view that has the keyboard (or over the
    // view clicked first): the keyboard wizard opens and lists it, and Enter picks it.
    ::testing::AssertionResult open_by_code(const window_info& over, const std::string& code)
    {
        x.click(over.center_x(), over.center_y());
        return open_by_code(code);
    }
    ::testing::AssertionResult open_by_code(const std::string& code)
    {
        x.type(code);
        const std::optional<window_info> wizard = wait_for_window("键盘精灵", std::chrono::seconds(30));
        if (!wizard) return ::testing::AssertionFailure() << "typing " << code << " opens no keyboard wizard";
        if (!wait_until([&] {
                for (const window_info& c : children(wizard->handle))
                    for (const std::string& row : rows(c.handle))
                        if (row.find(code) != std::string::npos) return true;
                return false;
            }, std::chrono::seconds(30)))
            return ::testing::AssertionFailure() << "the keyboard wizard does not list " << code;
        x.key("Return");
        return ::testing::AssertionSuccess();
    }
    // The menu titles drawn on the main window's title band, with their places on the screen
    // (width 0 while a title is in the band's overflow) and whether a press opens a pop-up.
    struct band_title {
        std::string text;
        int x = 0, y = 0, width = 0, height = 0;
        bool opens_menu = false;
    };
    std::vector<band_title> band_titles() const
    {
        std::vector<band_title> out;
        if (auto lines = probe->ask("header " + main->handle))
            for (const std::string& line : *lines) {
                const std::vector<std::string> f = split(line, '\t');
                if (f.size() < 3) continue;
                band_title title{unescape(f[0])};
                std::istringstream(f[1]) >> title.x >> title.y >> title.width >> title.height;
                title.opens_menu = f[2] == "1";
                out.push_back(title);
            }
        return out;
    }
    // Opens the title band's menu that offers `item`, by opening the band's titles in turn;
    // false when none of them offers it.
    bool open_band_menu_with(const std::string& item)
    {
        for (const band_title& title : band_titles())
            if (open_band_title(title, item)) return true;
        return false;
    }
    // The same where a walk through a menu's items opens it many times: the title that offered
    // the item before is tried first.
    bool reopen_band_menu_with(const std::string& item)
    {
        const std::vector<band_title> titles = band_titles();
        if (const auto known = band_places.find(item); known != band_places.end())
            for (const band_title& title : titles)
                if (title.text == known->second && open_band_title(title, item)) return true;
        for (const band_title& title : titles)
            if (open_band_title(title, item)) {
                band_places[item] = title.text;
                return true;
            }
        return false;
    }
    // A click on the title band `dx` pixels from the window's left; whether the menu it opened
    // offers `item`. Only a place on a title that opens a pop-up is clicked.
    bool open_band_menu_at(int dx, const std::string& item)
    {
        for (const band_title& title : band_titles())
            if (main->x + dx >= title.x && main->x + dx < title.x + title.width) return open_band_title(title, item);
        return false;
    }
    // Clicks a title that opens a pop-up and waits (generously: a loaded machine is slow to show
    // it) for its menu; whether the menu offers `item`. Another menu is closed again, and gone
    // before the next click, so that its items are never taken for the next title's.
    bool open_band_title(const band_title& title, const std::string& item)
    {
        if (!title.opens_menu || title.width <= 0) return false;
        x.click(title.x + title.width / 2, title.y + title.height / 2);
        bool offered = false;
        const bool shown = wait_until([&] {
            const std::vector<menu_item> items = shown_menu();
            for (const menu_item& i : items) offered = offered || i.text == item;
            return !items.empty();
        }, std::chrono::seconds(20));
        if (shown && !offered) {
            x.key("Escape");
            wait_until([&] { return shown_menu().empty(); }, std::chrono::seconds(20));
        }
        return offered;
    }
    // Clicks the shown item of a tree; false when the tree does not show it.
    bool click_tree_item(const std::string& tree, const std::string& text)
    {
        for (const std::string& row : rows(tree)) {
            const std::vector<std::string> f = split(row, '\t');
            if (f.size() != 2 || f[0] != text) continue;
            int ix = 0, iy = 0, iw = 0, ih = 0;
            std::istringstream(f[1]) >> ix >> iy >> iw >> ih;
            return x.click(ix + iw / 2, iy + ih / 2);
        }
        return false;
    }
    std::optional<window_info> child_of_class(const std::string& parent, const std::string& window_class) const
    {
        for (const window_info& c : children(parent))
            if (c.visible && c.window_class == window_class) return c;
        return std::nullopt;
    }

    // A field of a window clicked, emptied (Ctrl+A, Delete) and typed into; whether it then
    // shows the text typed.
    bool replace_text(const std::string& window, unsigned id, const std::string& text)
    {
        const std::optional<window_info> field = child(window, id);
        if (!field) return false;
        x.click(field->center_x(), field->center_y());
        wait_until([&] { auto f = focus(); return f && f->handle == field->handle; }, std::chrono::seconds(20));
        x.key("ctrl+a");
        x.key("Delete");
        x.type(text);
        return wait_until([&] { return text_of(window, id) == text; }, std::chrono::seconds(20));
    }

    // The same, typed again when the field did not show the text: on a loaded machine the window
    // manager may give a new window the keyboard only after the first keys went elsewhere.
    bool retype_until_shown(const std::string& window, unsigned id, const std::string& text, int attempts = 3)
    {
        for (int attempt = 0; attempt < attempts; ++attempt)
            if (replace_text(window, id, text)) return true;
        return false;
    }

    static std::vector<window_info> described(const std::optional<std::vector<std::string>>& lines)
    {
        std::vector<window_info> out;
        if (!lines) return out;
        for (const std::string& line : *lines)
            if (auto w = parse_window(line)) out.push_back(*w);
        return out;
    }

    static constexpr unsigned login_user_field = 1004, login_password_field = 1005, login_button = 1003;
    static constexpr unsigned quote_sheet_id = 257;

    temp_folder scratch, server_tree, install_tree;
    x_desktop x;
    std::unique_ptr<quote_server::quote_server> server;
    child_process program;
    std::unique_ptr<probe_client> probe;
    std::optional<window_info> main;
    std::map<std::string, std::string> band_places;  // the band title whose menu offered the item
    linked_file_times linked_times_;  // the shared market's files as linked into server_tree
};

}  // namespace desktop

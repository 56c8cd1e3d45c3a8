// Collects what the base library reports through its fault log while the object lives.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

#include "base/faultlog.h"
#include "base/logfile.h"

class fault_log_recorder : public qen::log::logfile {
public:
    fault_log_recorder() : logfile("Faults", qen::log::log_debug, "/nonexistent/", 1, 0) {
        m_replaced = qen::log::set_fault_log(this);
    }
    ~fault_log_recorder() override { qen::log::set_fault_log(m_replaced); }
    fault_log_recorder(const fault_log_recorder&) = delete;
    fault_log_recorder& operator=(const fault_log_recorder&) = delete;

    // The lines reported so far, each ended by a line feed.
    std::string lines;

protected:
    void _logv(int, const char* format, va_list args) override {
        char text[1024];
        std::vsnprintf(text, sizeof text, format, args);
        lines += text;
        lines += '\n';
    }

private:
    qen::log::logfile* m_replaced = nullptr;
};

// A chart page as a trader reads it: the titles of its panes (an indicator's name and the values
// of its lines on the bar under the cross-hair) and the data window's rows.
#pragma once

#include "tests/app/journeys/desktop/desktop_session.h"

#include <map>
#include <string>
#include <vector>

namespace desktop {

class shown_chart {
public:
    explicit shown_chart(const desktop_session& session) : m_session(session) {}

    // The panes' titles of a chart view, a row a pane: the items' texts.
    std::vector<std::vector<std::string>> panes(const window_info& view) const
    {
        std::vector<std::vector<std::string>> out;
        for (const std::string& row : m_session.rows(view.handle)) out.push_back(split(row, '\t'));
        return out;
    }

    // What a chart view drew that no text shows, a line an item split into its fields: its bars
    // ("bar", date-time, high, low, places), drawings and axis labels, and what a view adds.
    std::vector<std::vector<std::string>> drawn_items(const window_info& view) const
    {
        std::vector<std::vector<std::string>> out;
        if (const auto lines = m_session.probe->ask("drawn " + view.handle))
            for (const std::string& line : *lines) out.push_back(split(unescape(line), '\t'));
        return out;
    }

    // The data window's rows by label, while it is up.
    std::map<std::string, std::string> data_window() const
    {
        std::map<std::string, std::string> shown;
        for (const window_info& w : m_session.windows()) {
            if (!w.visible) continue;
            const std::vector<std::string> lines = m_session.rows(w.handle);
            if (lines.empty() || !lines.front().starts_with("时间\t")) continue;
            for (const std::string& line : lines) {
                const std::vector<std::string> f = split(line, '\t');
                if (f.size() == 2) shown[f[0]] = f[1];
            }
        }
        return shown;
    }

private:
    const desktop_session& m_session;
};

}  // namespace desktop

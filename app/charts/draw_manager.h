// The drawing store: every user drawing of every symbol for the life of the process, in drawing
// sets per symbol, period and pane, kept in "UserDrawV2.xml" in the user folder. Loaded once
// after the login and saved at exit, with the other user data, before the market data are set
// up anew and before a cloud store, sync or restore. Reached through the process's singleton.
//
// Three kinds of set: a pane's (its symbol and period; the study's formula name for a study
// pane), a symbol's own (period 0: drawings shown in every period) and one shared by every
// symbol (market 0, code "AnySymbol", period 0).
#pragma once

#include "app/charts/draw_data.h"
#include "app/charts/draw_file.h"
#include "base/lock.h"

#include <memory>
#include <string>

class XDrawManager {
public:
    static constexpr const char* kFileName = "UserDrawV2.xml";
    static constexpr const char* kSharedCode = "AnySymbol";

    // The set of that symbol, period and name, made empty when there is none yet. False only
    // when no set could be made (`out` is then empty).
    bool GetDrawData(const symbol_info& symbol, uint16_t historyType, std::shared_ptr<XDrawData>& out,
                     const std::string& name = std::string());
    // The symbol's own set (period 0).
    bool GetDrawData(const symbol_info& symbol, std::shared_ptr<XDrawData>& out);
    // The set every symbol shows.
    bool GetAnySymbolDrawData(std::shared_ptr<XDrawData>& out);

    // Writes every set that holds drawings, replacing the file whole; false (the old file kept,
    // and the failure logged) when it cannot be written.
    bool Save();
    // Reads the file in place of the sets held. False when there is none (the sets stay), and
    // when it cannot be read: the sets stay, and a malformed file is kept beside it as
    // "UserDrawV2.xml.bad" (numbered, never over an earlier copy; logged, and named to the user
    // after the login) before the next save replaces it.
    bool Load();
    // The last file read had no version.
    bool IsUnversioned() const { return m_unversioned; }
    const std::string& GetVersion() const { return m_version; }
    std::string FilePath() const;

    // How often each was asked for (the shell's start-up and shut-down order).
    int LoadCount() const { return m_loads; }
    int SaveCount() const { return m_saves; }

private:
    qen::lock::spin_lock m_lock;
    XDrawSets m_sets;
    std::string m_version = "1.0";
    bool m_unversioned = false;
    int m_loads = 0;
    int m_saves = 0;
};

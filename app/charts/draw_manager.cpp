/*
 * Keeps one shared drawing set per key of symbol, period and name, makes a set when it is first
 * asked for, and moves them all to and from one file. One lock covers lookup, save and load, so
 * the map cannot change while it is written or swapped; callers use their set after the lock is
 * released. Loading touches the map only once the file has been read, so a failure leaves the held
 * drawings in place.
 */
#include "app/charts/draw_manager.h"

#include "app/shell/program_log.h"
#include "base/common/xpath.h"
#include "base/damaged_files.h"
#include "base/replace_file.h"

#include <filesystem>
#include <new>
#include <system_error>

namespace fs = std::filesystem;

std::string XDrawManager::FilePath() const { return XPath::GetUserPath() + "/" + kFileName; }

bool XDrawManager::GetDrawData(const symbol_info& symbol, uint16_t historyType, std::shared_ptr<XDrawData>& out,
                               const std::string& name) {
    qen::lock::scoped_lock hold(m_lock);
    out.reset();
    // A new key gets an empty entry here, filled below. If that fails the entry stays empty, so
    // the next request tries again.
    std::shared_ptr<XDrawData>& set = m_sets[DrawSetKey(symbol, historyType, name)];
    if (!set) {
        try {
            set = std::make_shared<XDrawData>(symbol, historyType, name);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    out = set;
    return true;
}

bool XDrawManager::GetDrawData(const symbol_info& symbol, std::shared_ptr<XDrawData>& out) {
    return GetDrawData(symbol, 0, out);
}

bool XDrawManager::GetAnySymbolDrawData(std::shared_ptr<XDrawData>& out) {
    return GetDrawData(symbol_info{0, kSharedCode}, 0, out);
}

bool XDrawManager::Save() {
    qen::lock::scoped_lock hold(m_lock);
    ++m_saves;
    const std::string path = FilePath();
    // Works with the note Load makes of an unreadable file: its contents were never seen, so they
    // must not be overwritten.
    if (qen::damaged::must_not_replace(path)) return false;
    if (qen::replace_file(path, WriteDrawFile(m_sets))) return true;
    velmor::WriteProgramLog("Drawings: could not write " + path + "; the previous file is kept");
    return false;
}

bool XDrawManager::Load() {
    qen::lock::scoped_lock hold(m_lock);
    ++m_loads;
    const std::string path = FilePath();
    std::error_code error;
    if (!fs::exists(path, error)) return false;
    XDrawFile file;
    switch (ReadDrawFile(path, file)) {
    case XDrawFile::kRead:
        // The old sets go into the local file object and are released on return. A caller still
        // holding one keeps it alive, but it is no longer the set that gets saved.
        m_sets.swap(file.sets);
        // A file without a version leaves the one already held, "1.0" at first.
        m_version = file.unversioned ? m_version : file.version;
        m_unversioned = file.unversioned;
        return true;
    case XDrawFile::kMissing:
        // Never saved over in this run: what it holds could not be seen.
        qen::damaged::note_unreadable(path);
        velmor::WriteProgramLog("Drawings: could not read " + path + "; the drawings held are kept");
        return false;
    case XDrawFile::kMalformed: {
        // The exit's save would otherwise overwrite what the user might still recover.
        const std::string kept = qen::damaged::set_aside(path);
        velmor::WriteProgramLog("Drawings: " + path + " is malformed; the drawings held are kept" +
                                (kept.empty() ? ", and it could not be set aside" : ", it is now " + kept));
        return false;
    }
    }
    return false;
}

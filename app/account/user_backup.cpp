#include "app/account/user_backup.h"

#include "app/shell/program_log.h"
#include "base/common/text_codec.h"
#include "base/common/xpath.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The user's two formula files: the rest of the formula folder is the installation's.
const char* const kFormulaFiles[] = {"TADrawHideSchemeU.xml", "UserTA.taf"};

// Seconds between 1601-01-01 and 1970-01-01.
constexpr int64_t kFileTimeEpochSeconds = 11644473600LL;

fs::path folder_of(const std::string& folder, const std::wstring& name)
{
    return fs::path(folder) / qen::text::wide_to_utf8(name);
}

// The creation time when the file system keeps one, else the last change of the folder.
uint64_t folder_file_time(const fs::path& folder)
{
    struct statx sx {};
    int64_t seconds = 0;
    uint32_t nanos = 0;
    if (::statx(AT_FDCWD, folder.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) == 0) {
        const statx_timestamp& t = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime;
        seconds = t.tv_sec;
        nanos = t.tv_nsec;
    }
    return static_cast<uint64_t>(seconds + kFileTimeEpochSeconds) * 10000000ULL + nanos / 100;
}

// Where a restore takes a file from a backup, which may come from anywhere: links are passed over.
enum class links { follow, skip };

// Every file of `from` and its sub-folders to the same place below `to`; folders are made as
// files need them. The place comes from the names alone, never from where a link points. With
// links::skip a link is not copied and its name (below `from`, '/' separated) goes to `skipped`.
// False at the first failure.
bool copy_tree(const fs::path& from, const fs::path& to, links mode = links::follow,
               std::vector<std::string>* skipped = nullptr)
{
    std::error_code ec;
    fs::recursive_directory_iterator it(from, ec), end;
    if (ec) return false;
    for (; it != end; it.increment(ec)) {
        if (ec) return false;
        const fs::path relative = it->path().lexically_relative(from);
        if (mode == links::skip && it->is_symlink(ec)) {
            if (skipped) skipped->push_back(relative.generic_string());
            continue;
        }
        if (!it->is_regular_file(ec)) continue;
        const fs::path target = to / relative;
        fs::create_directories(target.parent_path(), ec);
        if (ec) return false;
        fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec);
        if (ec) return false;
    }
    return !ec;
}

// The backup's two formula files into `to`; everything else in its formula folder is no file of
// the user's and goes to `skipped` (as "TAF/<name>"). False at the first failure.
bool copy_formula_files(const fs::path& from, const fs::path& to, std::vector<std::string>& skipped)
{
    std::error_code ec;
    fs::recursive_directory_iterator it(from, ec), end;
    if (ec) return false;
    for (; it != end; it.increment(ec)) {
        if (ec) return false;
        const bool link = it->is_symlink(ec);
        if (!link && it->is_directory(ec)) continue;
        const fs::path relative = it->path().lexically_relative(from);
        const bool formula = std::find(std::begin(kFormulaFiles), std::end(kFormulaFiles), relative.generic_string()) !=
                             std::end(kFormulaFiles);
        if (link || !formula || !it->is_regular_file(ec)) {
            skipped.push_back("TAF/" + relative.generic_string());
            continue;
        }
        fs::copy_file(it->path(), to / relative, fs::copy_options::overwrite_existing, ec);
        if (ec) return false;
    }
    return !ec;
}

// The folders (not the files) of `from` below `to`: a restore keeps the user's empty folders.
bool copy_folders(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) return false;
    fs::recursive_directory_iterator it(from, ec), end;
    if (ec) return false;
    for (; it != end; it.increment(ec)) {
        if (ec) return false;
        if (!it->is_directory(ec) || it->is_symlink(ec)) continue;
        fs::create_directories(to / it->path().lexically_relative(from), ec);
        if (ec) return false;
    }
    return !ec;
}

// A fresh, empty staging folder.
bool fresh_folder(const fs::path& folder)
{
    std::error_code ec;
    fs::remove_all(folder, ec);
    if (ec) return false;
    return fs::create_directories(folder, ec) && !ec;
}

// Checks that set no error code: a missing path is an answer, not a failure.
bool is_folder(const fs::path& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool is_file(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

void remove_quietly(const fs::path& folder)
{
    std::error_code ec;
    fs::remove_all(folder, ec);
}

}  // namespace

CUserBackup::CUserBackup()
    : m_userFolder(XPath::GetUserPath()),
      m_formulaFolder(XPath::GetTAFPath()),
      m_backupRoot(XPath::CombinePath(XPath::GetMainPath(), "Backup"))
{
}

bool CUserBackup::IsBackupName(const std::wstring& name)
{
    if (name.empty() || name == L"." || name == L"..") return false;
    return name.find_first_of(std::wstring(L"/\\\0", 3)) == std::wstring::npos;
}

int64_t CUserBackup::FileTimeToUnixSeconds(uint64_t file_time)
{
    return static_cast<int64_t>(file_time / 10000000ULL) - kFileTimeEpochSeconds;
}

int32_t CUserBackup::CountFiles(const std::string& folder)
{
    int32_t count = 0;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) ++count;
    return count;
}

void CUserBackup::ListBackups(std::vector<UserBackupInfo>& out) const
{
    std::error_code ec;
    fs::directory_iterator it(m_backupRoot, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (!it->is_directory(ec)) continue;
        UserBackupInfo info;
        info.name = qen::text::utf8_to_wide(it->path().filename().string());
        info.createTime = folder_file_time(it->path());
        info.fileCount = CountFiles(it->path().string());
        out.push_back(std::move(info));
    }
}

bool CUserBackup::Backup(const std::wstring& name)
{
    if (!IsBackupName(name)) return false;
    std::error_code ec;
    fs::create_directories(m_backupRoot, ec);
    if (ec) return false;
    // The staging folder sits beside the root, so that a listing never shows a half-made backup.
    const fs::path staging = folder_of(m_backupRoot + ".tmp", name);
    if (!fresh_folder(staging / "User") || !fresh_folder(staging / "TAF") || !copy_tree(m_userFolder, staging / "User")) {
        remove_quietly(staging);
        return false;
    }
    for (const char* file : kFormulaFiles) {
        const fs::path source = fs::path(m_formulaFolder) / file;
        if (!is_file(source)) continue;
        fs::copy_file(source, staging / "TAF" / file, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            remove_quietly(staging);
            return false;
        }
    }
    // The old backup of that name steps aside until the new one is in its place.
    const fs::path target = folder_of(m_backupRoot, name);
    const fs::path old = staging.string() + ".old";
    remove_quietly(old);
    const bool replaces = is_folder(target);
    if (replaces) fs::rename(target, old, ec);
    if (!ec) fs::rename(staging, target, ec);
    if (ec) {
        if (replaces) {
            std::error_code back;
            fs::rename(old, target, back);
        }
        remove_quietly(staging);
        return false;
    }
    remove_quietly(old);
    fs::remove(staging.parent_path(), ec);  // the staging root, when no other backup is under way
    return true;
}

bool CUserBackup::Restore(const std::wstring& name)
{
    if (!IsBackupName(name)) return false;
    const fs::path backup = folder_of(m_backupRoot, name);
    std::error_code ec;
    // A backup the program made has no links: one whose folder, "User" or "TAF" is a link would
    // take its files from wherever the link points (the installation's keys), so it is refused
    // whole and the user's files stay as they are.
    for (const fs::path& part : {backup, backup / "User", backup / "TAF"}) {
        if (!fs::is_symlink(fs::symlink_status(part, ec))) continue;
        velmor::WriteProgramLog("backup \"" + qen::text::wide_to_utf8(name) + "\": \"" +
                                part.lexically_relative(m_backupRoot).generic_string() +
                                "\" is a link; not restored");
        return false;
    }
    if (!is_folder(backup)) return false;
    const bool with_formulas = is_folder(backup / "User") && is_folder(backup / "TAF");
    const fs::path source = with_formulas ? backup / "User" : backup;
    m_skipped.clear();

    // The new user folder: the old one's folders, then the backup's files.
    const fs::path user(m_userFolder);
    const fs::path staging = user.string() + ".restore";
    const fs::path formulas = staging.string() + "-TAF";
    std::vector<std::string> links_skipped;
    bool built = fresh_folder(formulas) && copy_folders(user, staging) &&
                 copy_tree(source, staging, links::skip, &links_skipped);
    if (built && with_formulas) built = copy_formula_files(backup / "TAF", formulas, m_skipped);
    if (!built) {
        remove_quietly(staging);
        remove_quietly(formulas);
        return false;
    }
    for (const std::string& link : links_skipped) m_skipped.push_back((with_formulas ? "User/" : "") + link);
    for (const std::string& entry : m_skipped)
        velmor::WriteProgramLog("backup \"" + qen::text::wide_to_utf8(name) + "\": \"" + entry +
                                "\" is no user file; not restored");

    const fs::path old = user.string() + ".old";
    remove_quietly(old);
    fs::rename(user, old, ec);
    if (ec) {
        remove_quietly(staging);
        remove_quietly(formulas);
        return false;
    }
    fs::rename(staging, user, ec);
    if (ec) {
        fs::rename(old, user, ec);  // the user's own files back in place
        remove_quietly(staging);
        remove_quietly(formulas);
        return false;
    }
    remove_quietly(old);

    // Each formula file is renamed over its old copy, which stays whole until then.
    bool placed = true;
    fs::recursive_directory_iterator it(formulas, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path target = fs::path(m_formulaFolder) / it->path().lexically_relative(formulas);
        std::error_code step;
        fs::create_directories(target.parent_path(), step);
        const fs::path next = target.string() + ".tmp";
        fs::copy_file(it->path(), next, fs::copy_options::overwrite_existing, step);
        if (!step) fs::rename(next, target, step);
        if (step) {
            remove_quietly(next);
            placed = false;
        }
    }
    remove_quietly(formulas);
    return placed && !ec;
}

bool CUserBackup::Remove(const std::wstring& name)
{
    if (!IsBackupName(name)) return false;
    const fs::path folder = folder_of(m_backupRoot, name);
    if (is_folder(folder)) remove_quietly(folder);
    return true;
}

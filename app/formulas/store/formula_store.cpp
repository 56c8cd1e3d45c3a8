/*
 * Keeps the formulas in a map by name and in a list in the order of adding; both hold the same
 * records, with run-time extras in a list of their own and compiled forms cached by name.
 * LoadStudies fills the store from the system file and then the user's. A request for a compiled
 * form is served from the cache or goes through CompileStudy, whose finder comes back to FindStudy
 * for imported formulas. AddStudy, UpdateStudy and RemoveStudy drop the form cached under the
 * name.
 */
#include "app/formulas/store/formula_store.h"

#include "app/formulas/store/formula_finder.h"
#include "app/formulas/store/taf_file.h"
#include "base/common/text_codec.h"
#include "base/common/xpath.h"
#include "base/damaged_files.h"
#include "formula/compiler/compiler.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <filesystem>
#include <unordered_set>

namespace {

using Lock = qen::lock::scoped_lock;

struct Category {
    std::string type;
    std::vector<std::string> groups;
};

std::vector<std::string> Gbk(std::initializer_list<const wchar_t*> texts)
{
    std::vector<std::string> out;
    for (const wchar_t* t : texts) out.push_back(qen::text::wide_to_gbk(t));
    return out;
}

// Built once on the first call and read without the lock, since nothing changes it afterwards. A
// type passed to GetGroups must be in code page 936 to match.
const std::vector<Category>& Categories()
{
    static const std::vector<Category> table = [] {
        auto type = [](const wchar_t* t) { return qen::text::wide_to_gbk(t); };
        return std::vector<Category>{
            {type(L"技术指标"),
             Gbk({L"缠论", L"缠论旧版", L"大势型", L"超买超卖型", L"趋势型", L"能量型", L"成交量型", L"均线型", L"图表型",
                  L"路径型", L"停损型", L"交易型", L"特色型", L"基本面型", L"即时行情", L"走势特征", L"形态特征",
                  L"其他"})},
            {type(L"条件选股指标"),
             Gbk({L"缠论", L"缠论旧版", L"指标条件", L"基本面", L"即时盘中", L"走势特征", L"形态特征", L"其他"})},
            {type(L"量化指标"), Gbk({L"缠论", L"缠论旧版", L"大势型", L"超买超卖型", L"趋势型", L"能量型", L"成交量型",
                                    L"均线型", L"路径型", L"走势特征", L"形态特征", L"其他"})},
            {type(L"五彩K线指标"), Gbk({L"缠论", L"缠论旧版", L"走势特征", L"形态特征", L"其他"})},
            {type(L"条件预警指标"), Gbk({L"缠论", L"缠论旧版", L"指标条件", L"基本面", L"即时盘中", L"其他"})},
        };
    }();
    return table;
}

}  // namespace

TAF_Manager::TAF_Manager() = default;
TAF_Manager::~TAF_Manager() = default;

void TAF_Manager::SetFolder(const std::string& folder)
{
    Lock hold(m_lock);
    m_folder = folder;
}

std::string TAF_Manager::GetFolder()
{
    {
        Lock hold(m_lock);
        if (!m_folder.empty()) return m_folder;
    }
    return XPath::GetTAFPath();
}

std::string TAF_Manager::FilePath(const char* name) { return GetFolder() + "/" + name; }

// Looks in the main map only: for an extra formula this says false while FindStudy finds it.
bool TAF_Manager::HasStudy(const std::string& name)
{
    Lock hold(m_lock);
    return m_studies.count(name) != 0;
}

bool TAF_Manager::FindStudy(const std::string& name, TAF_StudyPtr& out)
{
    Lock hold(m_lock);
    if (auto it = m_studies.find(name); it != m_studies.end()) {
        out = it->second;
        return true;
    }
    // Extras come second, so a main formula added later under an extra's name hides it. A miss
    // leaves out as it was.
    for (const TAF_StudyPtr& s : m_extra) {
        if (s->name == name) {
            out = s;
            return true;
        }
    }
    return false;
}

bool TAF_Manager::AddStudy(const TAF_StudyPtr& study)
{
    if (!study) return false;
    Lock hold(m_lock);
    if (!m_studies.emplace(study->name, study).second) return false;
    m_list.push_back(study);
    // A compiled form cached under this name belongs to a formula that is gone.
    m_compiled.erase(study->name);
    return true;
}

bool TAF_Manager::UpdateStudy(const TAF_StudyPtr& study)
{
    if (!study) return false;
    Lock hold(m_lock);
    auto it = m_studies.find(study->name);
    if (it == m_studies.end()) return false;
    m_compiled.erase(study->name);
    // The new record takes the old one's place in the list, so the order stays. Unlike
    // RemoveStudy, this keeps the parameter sets.
    it->second = study;
    for (TAF_StudyPtr& s : m_list) {
        if (s->name == study->name) {
            s = study;
            break;
        }
    }
    return true;
}

void TAF_Manager::RemoveStudy(const std::string& name)
{
    {
        Lock hold(m_lock);
        m_studies.erase(name);
        auto it = std::find_if(m_list.begin(), m_list.end(), [&](const TAF_StudyPtr& s) { return s->name == name; });
        if (it != m_list.end()) m_list.erase(it);
        m_compiled.erase(name);
    }
    ResetParams(name, kUsageAll, 0);
}

void TAF_Manager::PutStudies(const std::vector<TAF_StudyPut>& puts)
{
    std::vector<std::string> reset;
    {
        Lock hold(m_lock);
        // Raw pointers are enough: the list still owns each removed record until the erase below,
        // so no new record can reuse its address.
        std::unordered_set<const TAF_StudyInfo*> gone;
        for (const TAF_StudyPut& put : puts) {
            if (!put.study) continue;
            const std::string& name = put.study->name;
            auto it = m_studies.find(name);
            if (put.replaces) {
                reset.push_back(name);
                if (it != m_studies.end()) {
                    gone.insert(it->second.get());
                    m_studies.erase(it);
                }
            } else if (it != m_studies.end()) {
                continue;  // as AddStudy: a name already held is not added again
            }
            m_studies.emplace(name, put.study);
            m_list.push_back(put.study);
            m_compiled.erase(name);
        }
        // The list held each removed record once (the map and the list hold the same records).
        if (!gone.empty()) std::erase_if(m_list, [&](const TAF_StudyPtr& s) { return gone.count(s.get()) != 0; });
    }
    for (const std::string& name : reset) ResetParams(name, kUsageAll, 0);
}

bool TAF_Manager::AddExtraStudy(const TAF_StudyPtr& study)
{
    if (!study) return false;
    Lock hold(m_lock);
    // Extras stay out of m_list, so GetAllStudies, the count and the user file do not show them.
    if (m_studies.count(study->name)) return false;
    for (const TAF_StudyPtr& s : m_extra)
        if (s->name == study->name) return false;
    m_extra.push_back(study);
    return true;
}

bool TAF_Manager::GetAllStudies(std::vector<TAF_StudyPtr>& out)
{
    Lock hold(m_lock);
    out.insert(out.end(), m_list.begin(), m_list.end());
    return true;
}

bool TAF_Manager::GetStudiesByFlags(uint32_t mask, std::vector<TAF_StudyPtr>& out)
{
    Lock hold(m_lock);
    // Every bit of the mask must be set: with mask 0x9, flags 0xB pass and flags 0x8 do not. A
    // mask of 0 lets all formulas through.
    for (const TAF_StudyPtr& s : m_list)
        if ((s->flags & mask) == mask) out.push_back(s);
    return true;
}

size_t TAF_Manager::GetStudyCount()
{
    Lock hold(m_lock);
    return m_list.size();
}

const std::vector<std::string>& TAF_Manager::GetTypes()
{
    static const std::vector<std::string> types = [] {
        std::vector<std::string> out;
        for (const Category& c : Categories()) out.push_back(c.type);
        return out;
    }();
    return types;
}

bool TAF_Manager::GetGroups(const std::string& type, std::vector<std::string>& out)
{
    for (const Category& c : Categories())
        if (c.type == type) out.insert(out.end(), c.groups.begin(), c.groups.end());
    return true;
}

void TAF_Manager::ClearCompileResult(const std::string& name)
{
    Lock hold(m_lock);
    m_compiled.erase(name);
}

bool TAF_Manager::GetCompileResult(const std::string& name, TAF_CompileResultPtr& out)
{
    {
        Lock hold(m_lock);
        if (auto it = m_compiled.find(name); it != m_compiled.end()) {
            out = it->second;
            return true;
        }
    }
    // The lock is free from here, so two threads may compile the same formula; the result stored
    // last stays in the cache. A failure is not cached, so the next request compiles again.
    TAF_StudyPtr study;
    if (!FindStudy(name, study)) return false;
    return CompileStudy(study, out);
}

// The caller holds the lock. Records are compared by pointer, so if the formula was replaced in
// the meantime the newer record is left alone.
void TAF_Manager::ReplaceRecord(const TAF_StudyPtr& old, const TAF_StudyPtr& copy)
{
    if (auto it = m_studies.find(old->name); it != m_studies.end() && it->second == old) it->second = copy;
    std::replace(m_list.begin(), m_list.end(), old, copy);
    std::replace(m_extra.begin(), m_extra.end(), old, copy);
}

bool TAF_Manager::CompileStudy(const TAF_StudyPtr& study, TAF_CompileResultPtr& out)
{
    out = boost::make_shared<TAF_CompileResult>();
    if (!study) {
        out.reset();
        return false;
    }
    std::vector<std::string> names;
    for (const TAF_StudyParam& p : study->params) names.push_back(p.name);
    TAF_CompileError error;
    TAF_Finder finder;
    TAF_Compiler compiler(nullptr);
    if (!compiler.CompileStudyFormula(study->name.c_str(), study->source.c_str(), names, *out, error, &finder)) {
        out.reset();
        return false;
    }
    // Taken only now, because the compile can call back into FindStudy through the finder, and
    // other threads need not wait for it.
    Lock hold(m_lock);
    // The compile decides bits 0x1FF0 and the rest are kept: flags 0x29 with 0x100 found give 0x9
    // | 0x100 = 0x109.
    const uint32_t flags = (study->flags & ~static_cast<uint32_t>(kStudyCompileBits)) | out->function_flags;
    if (flags != study->flags) {
        // Other threads may be reading the stored record: a stored one is replaced by a copy
        // with the new flags; a record the store does not hold is the caller's own.
        const bool stored = std::find(m_list.begin(), m_list.end(), study) != m_list.end() ||
                            std::find(m_extra.begin(), m_extra.end(), study) != m_extra.end();
        if (stored) {
            // The caller's own pointer still shows the old flags after this; a fresh FindStudy
            // gives the new ones.
            auto copy = std::make_shared<TAF_StudyInfo>(*study);
            copy->flags = flags;
            ReplaceRecord(study, copy);
        } else {
            study->flags = flags;
        }
    }
    m_compiled[study->name] = out;
    return true;
}

bool TAF_Manager::LoadStudies()
{
    {
        Lock hold(m_lock);
        // Extras are not cleared: they are added at run time, and no file read here would bring
        // them back.
        m_studies.clear();
        m_list.clear();
        m_compiled.clear();
        m_shadowedUser.clear();
    }
    std::vector<TAF_StudyPtr> system, user;
    TAF_File().ImportStudies(FilePath("SysTA.taf"), system);
    TAF_File().ReadExtension(FilePath("SysTAEx.xml"));
    const std::string user_path = FilePath("UserTA.taf");
    std::error_code ec;
    // The import below also fails when there is no user file; this tells that case from a file
    // that exists but does not read whole.
    const bool user_exists = std::filesystem::exists(user_path, ec);
    const bool user_whole = TAF_File().ImportStudies(user_path, user);
    TAF_File().ReadExtension(FilePath("UserTAEx.xml"));
    // The system formulas go in first and so win a shared name; the user's record of that name, or
    // a second one inside the user file, joins the shadowed.
    for (const TAF_StudyPtr& s : system) AddStudy(s);
    std::vector<TAF_StudyPtr> shadowed;
    for (const TAF_StudyPtr& s : user)
        if (!AddStudy(s)) shadowed.push_back(s);
    Lock hold(m_lock);
    m_shadowedUser = std::move(shadowed);
    // What could not be read must not be lost: a copy of the file goes aside now (the formulas
    // read from it stay in use and are written back by the next save), and the user is told.
    if (user_exists && !user_whole) qen::damaged::set_aside(user_path, qen::damaged::keep::copy);
    return true;
}

bool TAF_Manager::SaveUserStudies()
{
    Lock hold(m_lock);
    std::vector<TAF_StudyPtr> user;
    // Only the kStudyUser bit picks a formula of the list for this file; one added without it is
    // not written.
    for (const TAF_StudyPtr& s : m_list)
        if (s->flags & kStudyUser) user.push_back(s);
    // Placed after the formulas in use, so that of two user records with one name the same one is
    // read first, and wins, at the next load.
    user.insert(user.end(), m_shadowedUser.begin(), m_shadowedUser.end());
    const std::string path = FilePath("UserTA.taf");
    TAF_File file;
    if (!file.ExportStudies(path, user, false)) return false;
    file.WriteExtension(FilePath("UserTAEx.xml"));
    return true;
}

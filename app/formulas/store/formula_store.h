// The formula store: every formula of the program (the shipped system formulas, the user's own
// and the extra formulas other parts add at run time), the compiled form of each by name, and
// the user's parameter sets, hidden lines and show/hide schemes. One process-wide instance,
// boost::serialization::singleton<TAF_Manager>. The UI thread, the calculation threads and the
// alert and selection engines read it under its one lock; records are handed out shared and are
// never changed in place once stored (a change replaces the record).
#pragma once

#include "app/formulas/store/study_info.h"
#include "base/lock.h"

#include <boost/serialization/singleton.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TAF_CompileResult;
using TAF_CompileResultPtr = boost::shared_ptr<TAF_CompileResult>;

// The usage bits of parameter sets.
enum : uint32_t {
    kUsageKLine = 1,
    kUsageIntraday = 2,
    kUsageSelect = 4,
    kUsageAlert = 8,
    kUsageTagging = 16,
    kUsageAll = 31,
};

// One formula of an import: stored as the user's own, in place of the formula of its name when
// `replaces` is set.
struct TAF_StudyPut {
    TAF_StudyPtr study;
    bool replaces = false;
};

class TAF_Manager {
public:
    TAF_Manager();
    virtual ~TAF_Manager();
    TAF_Manager(const TAF_Manager&) = delete;
    TAF_Manager& operator=(const TAF_Manager&) = delete;

    // ---- Formulas ----
    bool HasStudy(const std::string& name);
    bool FindStudy(const std::string& name, TAF_StudyPtr& out);
    bool AddStudy(const TAF_StudyPtr& study);
    bool UpdateStudy(const TAF_StudyPtr& study);
    void RemoveStudy(const std::string& name);
    // Each in turn as RemoveStudy (when it replaces), ClearCompileResult and AddStudy would, with
    // one pass over the formula list in place of one per replaced formula.
    void PutStudies(const std::vector<TAF_StudyPut>& puts);
    bool AddExtraStudy(const TAF_StudyPtr& study);
    bool GetAllStudies(std::vector<TAF_StudyPtr>& out);
    bool GetStudiesByFlags(uint32_t mask, std::vector<TAF_StudyPtr>& out);
    static bool GetGroups(const std::string& type, std::vector<std::string>& out);
    // The five formula types of the category table, in order.
    static const std::vector<std::string>& GetTypes();

    void ClearCompileResult(const std::string& name);
    bool GetCompileResult(const std::string& name, TAF_CompileResultPtr& out);
    bool CompileStudy(const TAF_StudyPtr& study, TAF_CompileResultPtr& out);

    // Reloads SysTA.taf and UserTA.taf of the formula directory (or of `SetFolder`).
    bool LoadStudies();
    bool SaveUserStudies();
    // How many formulas the store holds.
    size_t GetStudyCount();

    // ---- Parameter keys, parameter sets, hidden lines, schemes (formula_store_settings.cpp) ----
    static std::string GetParamKey(const std::string& name, uint32_t usage);
    bool GetStudyParams(const std::string& name, uint32_t usage, std::vector<double>& out, uint16_t id = 0);
    bool SetParams(const std::string& name, uint32_t usage, const std::vector<double>& values, uint16_t id = 0);
    void ResetParams(const std::string& name, uint32_t usage_mask, uint16_t id = 0);
    bool LoadParams();
    bool SaveParams();

    bool GetDrawHide(const std::string& name, std::vector<int32_t>& out);
    bool SetDrawHide(const std::string& name, const std::vector<int32_t>& lines);
    void RemoveDrawHide(const std::string& name);
    bool LoadDrawHide();
    bool SaveDrawHide();

    bool GetShowSchemes(const std::string& name, std::vector<TAF_ShowScheme>& out);
    bool SetShowSchemes(const std::string& name, const std::vector<TAF_ShowScheme>& schemes, bool merge);
    bool LoadShowSchemes();
    bool SaveShowSchemes();

    // The folder of the store's files; the installation's formula directory unless set.
    void SetFolder(const std::string& folder);
    std::string GetFolder();

private:
    std::string FilePath(const char* name);
    // Puts `copy` in place of `old` wherever the store holds `old` (map, list, extra list).
    void ReplaceRecord(const TAF_StudyPtr& old, const TAF_StudyPtr& copy);

    qen::lock::spin_lock m_lock;
    std::string m_folder;
    std::map<std::string, TAF_StudyPtr> m_studies;
    std::vector<TAF_StudyPtr> m_list;
    std::vector<TAF_StudyPtr> m_extra;
    // User-file records that a loaded formula of the same name shadowed: written back as they
    // were, so that a user formula is never lost by a save.
    std::vector<TAF_StudyPtr> m_shadowedUser;
    std::map<std::string, TAF_CompileResultPtr> m_compiled;
    std::map<std::string, std::vector<TAF_ParamSet>> m_params;
    std::map<std::string, std::vector<int32_t>> m_hidden;
    std::map<std::string, std::vector<TAF_ShowScheme>> m_schemes;
};

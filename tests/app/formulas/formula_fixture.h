// Shared pieces of the formula tests: an installation folder for the process (the AES key of the
// formula passwords lives in its system folder), formula records built in code, and texts in
// code page 936.
#pragma once

#include "app/formulas/store/formula_store.h"
#include "base/common/text_codec.h"
#include "base/common/xpath.h"
#include "tests/support/temp_folder.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace formula_test {

inline std::string gbk(const char* utf8) { return qen::text::wide_to_gbk(qen::text::utf8_to_wide(utf8)); }

// The process's installation folder, set once before anything asks for a path.
inline const std::string& installation()
{
    static temp_folder folder;
    static const std::string main = [] {
        const std::string path = folder.path() + "/velmor";
        std::filesystem::create_directories(path);
        XPath::SetProgramFileSource([path] { return path + "/velmor"; });
        return path;
    }();
    return main;
}

inline TAF_StudyPtr study(const std::string& name, const std::string& source, uint32_t flags = kStudyUser,
                          std::vector<TAF_StudyParam> params = {})
{
    auto s = std::make_shared<TAF_StudyInfo>();
    s->name = name;
    s->source = source;
    s->flags = flags;
    s->params = std::move(params);
    s->typePath = gbk("技术指标/其他");
    s->initWord = 1;
    return s;
}

inline TAF_Manager& store() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }

// The singleton store emptied of formulas and pointed at a folder of its own.
inline void fresh_store(const std::string& folder)
{
    installation();
    store().SetFolder(folder);
    store().LoadStudies();
}

inline std::vector<std::string> names(const std::vector<TAF_StudyPtr>& studies)
{
    std::vector<std::string> out;
    for (const auto& s : studies) out.push_back(s->name);
    return out;
}

}  // namespace formula_test

// The indicator templates: which formula each window of a K-line chart shows, and the formulas
// drawn over them, optionally bound to a period. Kept in the user's TA_Template.xml; one
// process-wide manager, boost::serialization::singleton<TAF_TemplateManager>. Templates are
// shared with their readers, so an in-place edit is seen by every holder.
#pragma once

#include "base/lock.h"

#include <boost/serialization/singleton.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct TAF_Template {
    std::string name;  // code page 936; the key, compared byte for byte
    uint16_t hisType = 0;  // 0: not bound to a period
    std::vector<std::string> windowFormulas;  // window 0 first
    std::vector<std::pair<int32_t, std::string>> overlayFormulas;  // {window, formula}
};

using TAF_TemplatePtr = boost::shared_ptr<TAF_Template>;

class TAF_TemplateManager {
public:
    // Empties the list and reads the file; false when it cannot be read or parsed, or a template
    // is malformed, with the templates read before kept.
    bool Load();
    bool Save();
    bool AddTemplate(const TAF_TemplatePtr& tmpl);
    void RemoveTemplate(const std::string& name);
    bool FindTemplate(const std::string& name, TAF_TemplatePtr& out);
    bool GetTemplateAt(int index, TAF_TemplatePtr& out);
    void GetTemplates(std::vector<TAF_TemplatePtr>& out);

    // The file; "<user folder>/TA_Template.xml" unless set.
    void SetPath(const std::string& path);
    std::string GetPath();

private:
    qen::lock::spin_lock m_lock;
    std::vector<TAF_TemplatePtr> m_templates;
    std::string m_path;
};

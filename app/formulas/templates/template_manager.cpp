/*
 * Keeps the chart templates in a list and moves that list between memory and an XML file. Load
 * replaces the list from the file and Save writes it back whole; adding and removing work on
 * memory alone, so a change reaches the disk only with a later Save. The lock covers the list and
 * the path, but not the contents of a template, because lookups hand out shared pointers instead
 * of copies.
 */
#include "app/formulas/templates/template_manager.h"

#include "app/config/config_xml.h"
#include "base/common/xpath.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace {

using Lock = qen::lock::scoped_lock;
namespace cx = config_xml;

// The file has no root element: its templates stand side by side at the top. The reader and
// writer wrap them in a document of their own; the text conversion is explicit, the process's
// locale is never switched.
bool ReadTemplate(const cx::pt::ptree& element, TAF_Template& tmpl)
{
    tmpl.name = cx::text_attribute(element, "Name");
    tmpl.hisType = cx::number_attribute<uint16_t>(element, "HisType", 0);
    for (const auto& [tag, child] : element) {
        // The property tree keeps an element's attributes in a child named <xmlattr>. That child
        // is no formula, and children without attributes, such as XML comments, have nothing to
        // read.
        if (tag == "<xmlattr>" || !cx::child(child, "<xmlattr>")) continue;
        if (tag == "Formula") {
            // The window number is not stored but follows from the position: the third formula
            // added here belongs to window 2.
            tmpl.windowFormulas.push_back(cx::text_attribute(child, "Study"));
        } else if (tag == "OverlapFormula") {
            const auto win = cx::attribute(child, "Win");
            const auto number = win ? cx::parse_number<int32_t>(*win) : std::nullopt;
            // An overlay without a readable window number cannot be placed, so it fails the
            // template and with it the whole Load.
            if (!number) return false;
            tmpl.overlayFormulas.emplace_back(*number, cx::text_attribute(child, "Study"));
        }
    }
    return true;
}

}  // namespace

void TAF_TemplateManager::SetPath(const std::string& path)
{
    Lock hold(m_lock);
    m_path = path;
}

std::string TAF_TemplateManager::GetPath()
{
    Lock hold(m_lock);
    return m_path.empty() ? XPath::GetUserPath() + "/TA_Template.xml" : m_path;
}

bool TAF_TemplateManager::Load()
{
    Lock hold(m_lock);
    m_templates.clear();
    cx::pt::ptree doc;
    if (cx::read_file(GetPath(), doc) != cx::read_result::ok) return false;
    for (const auto& [tag, element] : doc) {
        // An element with neither attributes nor children is skipped and does not fail the load.
        if (tag != "Template" || element.empty()) continue;
        auto tmpl = boost::make_shared<TAF_Template>();
        const bool ok = ReadTemplate(element, *tmpl);
        if (!ok) return false;
        m_templates.push_back(tmpl);
    }
    return true;
}

bool TAF_TemplateManager::Save()
{
    Lock hold(m_lock);
    cx::pt::ptree doc;
    for (const TAF_TemplatePtr& t : m_templates) {
        cx::pt::ptree& element = cx::add_element(doc, "Template");
        cx::set_attribute(element, "Name", cx::to_utf8(t->name));
        cx::set_attribute(element, "HisType", std::to_string(t->hisType));
        for (const std::string& f : t->windowFormulas)
            cx::set_attribute(cx::add_element(element, "Formula"), "Study", cx::to_utf8(f));
        for (const auto& [win, f] : t->overlayFormulas) {
            cx::pt::ptree& overlay = cx::add_element(element, "OverlapFormula");
            cx::set_attribute(overlay, "Study", cx::to_utf8(f));
            cx::set_attribute(overlay, "Win", std::to_string(win));
        }
    }
    return cx::write_file(GetPath(), doc);
}

bool TAF_TemplateManager::AddTemplate(const TAF_TemplatePtr& tmpl)
{
    if (!tmpl || tmpl->name.empty()) return false;
    Lock hold(m_lock);
    auto it = std::find_if(m_templates.begin(), m_templates.end(),
                           [&](const TAF_TemplatePtr& t) { return t->name == tmpl->name; });
    // A template of the same name is replaced in its place, so A, B, C with a new B keeps its
    // order. Holders of the old B keep the old object.
    if (it != m_templates.end()) *it = tmpl;
    else m_templates.push_back(tmpl);
    return true;
}

void TAF_TemplateManager::RemoveTemplate(const std::string& name)
{
    Lock hold(m_lock);
    auto it = std::find_if(m_templates.begin(), m_templates.end(),
                           [&](const TAF_TemplatePtr& t) { return t->name == name; });
    // An unknown name changes nothing. Later templates move down by one, so indexes used with
    // GetTemplateAt before the removal may then mean another template.
    if (it != m_templates.end()) m_templates.erase(it);
}

bool TAF_TemplateManager::FindTemplate(const std::string& name, TAF_TemplatePtr& out)
{
    Lock hold(m_lock);
    for (const TAF_TemplatePtr& t : m_templates) {
        if (t->name == name) {
            out = t;
            return true;
        }
    }
    return false;
}

bool TAF_TemplateManager::GetTemplateAt(int index, TAF_TemplatePtr& out)
{
    Lock hold(m_lock);
    if (index < 0 || static_cast<size_t>(index) >= m_templates.size()) return false;
    out = m_templates[static_cast<size_t>(index)];
    return true;
}

void TAF_TemplateManager::GetTemplates(std::vector<TAF_TemplatePtr>& out)
{
    Lock hold(m_lock);
    out = m_templates;
}

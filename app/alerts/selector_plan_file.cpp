// The plan files: no enclosing root element; one "Plan" per plan with a "Config" and one "Study"
// per condition.
#include "app/alerts/selector_plan.h"

#include "app/alerts/tas_memory.h"
#include "app/alerts/tas_study_params.h"
#include "app/alerts/tas_ta_study.h"
#include "app/config/config_xml.h"
#include "app/shell/program_log.h"
#include "base/common/text_codec.h"
#include "base/strutil.h"
#include "base/damaged_files.h"

#include <filesystem>
#include <system_error>

namespace {

namespace pt = config_xml::pt;
using config_xml::number_attribute;

// Turns the wide message literals into GBK so that they can serve as narrow format strings.
std::string Gbk(const wchar_t* text) { return qen::text::wide_to_gbk(text); }

// StudyType selects the class to build, and each class reads only its own attributes. A value that
// names neither class gives null; ReadFile then leaves that condition out but keeps the plan.
TAS_StudyPtr ReadStudy(const pt::ptree& element)
{
    const std::string name = config_xml::text_attribute(element, "Name");
    const int32_t type = number_attribute<int32_t>(element, "Type", 0);
    switch (number_attribute<int32_t>(element, "StudyType", 0)) {
    case kStudyClassFormula: {
        auto study = std::make_shared<TAS_TAStudy>(name, type);
        study->SetDays(number_attribute<int32_t>(element, "days", 1));
        study->SetHisType(number_attribute<uint16_t>(element, "HisType", 0));
        study->SetCalcType(number_attribute<int32_t>(element, "CalcType", 0));
        // Read raw to match WriteStudy, which stores the parameter text without the to_utf8 step
        // that the name goes through.
        study->SetParams(ParseStudyParams(config_xml::raw_attribute(element, "Param")));
        return study;
    }
    case kStudyClassQuote: {
        auto study = std::make_shared<TAS_Memory>(name, type);
        study->SetOp(number_attribute<uint8_t>(element, "Op", 0));
        const auto value = config_xml::attribute(element, "Val");
        // A missing Val and one that does not parse as a number both end up as 0.
        study->SetValue(value ? config_xml::parse_double(*value).value_or(0) : 0);
        study->SetItem(number_attribute<uint16_t>(element, "Item", 0));
        return study;
    }
    default:
        return nullptr;
    }
}

void WriteStudy(pt::ptree& plan, const TAS_Study& study)
{
    pt::ptree& element = config_xml::add_element(plan, "Study");
    config_xml::set_attribute(element, "Name", config_xml::to_utf8(study.GetName()));
    config_xml::set_attribute(element, "Type", config_xml::format_int(study.GetType()));
    config_xml::set_attribute(element, "StudyType", config_xml::format_int(study.GetStudyType()));
    if (study.GetStudyType() == kStudyClassFormula) {
        // The static_cast has no run-time check: it relies on a study that reports
        // kStudyClassFormula being a TAS_TAStudy. The quote branch depends on TAS_Memory in the
        // same way.
        const auto& formula = static_cast<const TAS_TAStudy&>(study);
        config_xml::set_attribute(element, "days", config_xml::format_int(formula.GetDays()));
        config_xml::set_attribute(element, "HisType", config_xml::format_int(formula.GetHisType()));
        config_xml::set_attribute(element, "CalcType", config_xml::format_int(formula.GetCalcType()));
        // Exact values: fractional parameters come back as they were.
        config_xml::set_attribute(element, "Param", FormatStudyParams(formula.GetParams()));
    } else if (study.GetStudyType() == kStudyClassQuote) {
        const auto& quote = static_cast<const TAS_Memory&>(study);
        config_xml::set_attribute(element, "Op", config_xml::format_int(quote.GetOp()));
        config_xml::set_attribute(element, "Val", config_xml::format_double(quote.GetValue()));
        config_xml::set_attribute(element, "Item", config_xml::format_int(quote.GetItem()));
    }
}

uint8_t Flag(const pt::ptree& config, const char* name, uint8_t fallback)
{
    // Reads the number at 64 bits and only then reduces it to 0 or 1. A stored 256 therefore gives
    // 1, where narrowing it to uint8_t first would give 0.
    return number_attribute<int64_t>(config, name, fallback) != 0 ? 1 : 0;
}

// Keeps a damaged file beside itself as "<path>.bad", so that the next save, which replaces the
// file with what was read, loses nothing the user might still recover; the message for the user
// is `what` and where the copy is.
std::string KeepDamaged(const std::string& path, const std::string& what)
{
    // The original stays in place, and by_caller leaves telling the user to the message returned
    // here.
    const std::string copy = qen::damaged::set_aside(path, qen::damaged::keep::copy, qen::damaged::notice::by_caller);
    velmor::WriteProgramLog("Selection plans: " + path + " is damaged; " +
                            (copy.empty() ? "it could not be copied" : "a copy is " + copy));
    // Without a copy the message must not name one, so only the description of the damage goes
    // back.
    if (copy.empty()) return what;
    return what + qen::str::format(Gbk(L"原文件已另存为 %s。").c_str(), copy.c_str());
}

}  // namespace

bool TAS_SelectorPlan::ReadFile(const std::string& path, uint8_t system)
{
    pt::ptree doc;
    const config_xml::read_result read = config_xml::read_file(path, doc);
    if (read == config_xml::read_result::missing) {
        std::error_code error;
        // The reader's "missing" also covers a file that exists but could not be read, so
        // existence is tested separately. The error_code overload is used so that a failing test
        // does not throw.
        if (!std::filesystem::exists(path, error)) return true;
        // There but not readable: nothing is changed, the file stays as it is.
        velmor::WriteProgramLog("Selection plans: could not read " + path);
        qen::lock::scoped_lock hold(m_lock);
        m_loadMessage = qen::str::format(Gbk(L"选股方案文件 %s 无法读取。").c_str(), path.c_str());
        return false;
    }
    // Text outside any element is no plan file either (the parser takes it as the document's).
    if (read == config_xml::read_result::malformed || !doc.data().empty()) {
        const std::string message = KeepDamaged(
            path, qen::str::format(Gbk(L"选股方案文件 %s 已损坏，未能读取其中的选股方案。").c_str(), path.c_str()));
        qen::lock::scoped_lock hold(m_lock);
        m_loadMessage = message;
        return false;
    }

    // Plans are collected here without the lock and join m_plans in one insert, so other callers
    // never see a file half read.
    std::vector<TAS_Plan> plans;
    bool complete = true;
    for (const auto& [key, element] : doc) {
        // Elements of other names at the top level are skipped and do not count as damage.
        if (key != "Plan") continue;
        const pt::ptree* config = config_xml::child(element, "Config");
        // Reading stops at the first plan without options. With three plans of which the second
        // lacks Config, only the first is stored, the message says 1, and the result is false even
        // though the third may be intact.
        if (!config) {
            complete = false;
            break;
        }
        TAS_Plan plan;
        plan.Name = config_xml::text_attribute(element, "Name");
        plan.system = system;
        // The fallbacks repeat the defaults of TAS_Plan, so an absent attribute means the same as
        // a freshly made plan. Change both places together.
        plan.And = Flag(*config, "And", 1);
        plan.NoSuspension = Flag(*config, "NoSuspension", 0);
        plan.NoST = Flag(*config, "NoST", 0);
        plan.DrvmodeBackward = Flag(*config, "DrvmodeBackward", 1);
        // Conditions are taken in file order, which is the order WriteFile puts them back in.
        for (const auto& [name, study] : element)
            if (name == "Study")
                if (TAS_StudyPtr condition = ReadStudy(study)) plan.conditions.push_back(condition);
        plans.push_back(std::move(plan));
    }

    qen::lock::scoped_lock hold(m_lock);
    // Appends without looking for names already held. Where two plans share a name, FindPlan
    // returns the earlier one, which after Load is the one from the system file.
    m_plans.insert(m_plans.end(), plans.begin(), plans.end());
    if (complete) return true;
    m_loadMessage = KeepDamaged(path, qen::str::format(Gbk(L"选股方案文件 %s 已损坏，只读取了其中的 %d 个选股方案。").c_str(),
                                                       path.c_str(), static_cast<int>(plans.size())));
    return false;
}

bool TAS_SelectorPlan::WriteFile(const std::string& path, uint8_t system)
{
    // Works on a copy, so the lock is held only inside GetPlans and not while the file is written.
    // Taking m_lock here as well would clash with the lock GetPlans takes.
    std::vector<TAS_Plan> plans;
    GetPlans(plans);
    pt::ptree doc;
    for (const TAS_Plan& plan : plans) {
        // SaveUser passes 0, which keeps the shipped plans out of the user file. A plan's system
        // flag alone decides which file it belongs to.
        if (plan.system != system) continue;
        pt::ptree& element = config_xml::add_element(doc, "Plan");
        config_xml::set_attribute(element, "Name", config_xml::to_utf8(plan.Name));
        pt::ptree& config = config_xml::add_element(element, "Config");
        // Any non-zero option is written as "1", the same two-value form that Flag gives on
        // reading.
        config_xml::set_attribute(config, "And", plan.And ? "1" : "0");
        config_xml::set_attribute(config, "NoSuspension", plan.NoSuspension ? "1" : "0");
        config_xml::set_attribute(config, "NoST", plan.NoST ? "1" : "0");
        config_xml::set_attribute(config, "DrvmodeBackward", plan.DrvmodeBackward ? "1" : "0");
        // ReadFile never stores a null condition, but SavePlan accepts plans as they are given, so
        // null pointers are passed over here.
        for (const TAS_StudyPtr& condition : plan.conditions)
            if (condition) WriteStudy(element, *condition);
    }
    if (config_xml::write_file(path, doc)) return true;
    velmor::WriteProgramLog("Selection plans: could not write " + path + "; the previous file is kept");
    return false;
}

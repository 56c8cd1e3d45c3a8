/*
 * A line-by-line reader with two modes. Outside a source block, a bracketed header opens a record
 * and key=value lines fill it in; after "source:" the lines are taken as formula text until a line
 * that is exactly "end" hands the record to the caller's list. Text is converted to code page 936
 * piece by piece as it is stored, while keys and markers are compared in the UTF-8 input.
 */
#include "tools/formula-pack/formula_sources.h"

#include "base/common/text_codec.h"

#include <sstream>

namespace formula_pack {

namespace {

std::string Gbk(const std::string& utf8) { return qen::text::wide_to_gbk(qen::text::utf8_to_wide(utf8)); }

bool ParseParam(const std::string& value, TAF_StudyParam& p)
{
    // A missing field fails its getline, and so does an empty last one: "N,1,100," is refused.
    std::istringstream in(value);
    std::string name, minimum, maximum, def;
    if (!std::getline(in, name, ',') || !std::getline(in, minimum, ',') || !std::getline(in, maximum, ',') ||
        !std::getline(in, def))
        return false;
    try {
        p = {Gbk(name), std::stoi(minimum), std::stoi(maximum), std::stoi(def)};
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace

bool ParseSources(const std::string& utf8_text, std::vector<TAF_StudyPtr>& out, std::string& error)
{
    std::istringstream in(utf8_text);
    std::string line;
    int number = 0;
    TAF_StudyPtr study;
    bool in_source = false;
    // Returns false so that a caller can report and leave in one statement; records finished
    // before the error stay in the output list.
    auto fail = [&](const char* why) {
        error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Tested before blank lines, # lines and headers are looked at, so inside a source these
        // are formula text and are kept.
        if (in_source) {
            if (line == "end") {
                in_source = false;
                out.push_back(study);
                study.reset();
            } else {
                study->source += Gbk(line) + "\r\n";
            }
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            // A record is let go only at "end", so one still open here had no "source:" line.
            if (study) return fail("formula without source");
            study = std::make_shared<TAF_StudyInfo>();
            study->name = Gbk(line.substr(1, line.size() - 2));
            study->version = "1.0.0";
            study->initWord = 1;
            study->flags = kStudySystem;
            continue;
        }
        if (!study) return fail("setting outside a formula");
        if (line == "source:") {
            in_source = true;
            continue;
        }
        // Splits at the first equals sign, so a value may contain more of them.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) return fail("not a setting");
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "description") {
            study->description = Gbk(value);
        } else if (key == "type") {
            study->typePath = Gbk(value);
        } else if (key == "draw") {
            if (value == "main") study->flags |= kStudyMainChart;
            else if (value == "sub") study->flags |= kStudySubChart;
            else if (value != "none") return fail("draw is main, sub or none");
        } else if (key == "param") {
            TAF_StudyParam p;
            if (!ParseParam(value, p)) return fail("param is name,minimum,maximum,default");
            study->params.push_back(p);
        } else {
            return fail("unknown setting");
        }
    }
    if (study || in_source) return fail("formula without end");
    return true;
}

}  // namespace formula_pack

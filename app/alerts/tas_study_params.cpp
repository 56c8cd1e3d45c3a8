/*
 * Turns a parameter list into comma-separated text and back: {5, 2.5} becomes "5,2.5", and an
 * empty list becomes an empty text.
 */
#include "app/alerts/tas_study_params.h"

#include "app/config/config_xml.h"
#include "base/common/xstr.h"

std::string FormatStudyParams(const std::vector<double>& params)
{
    std::string text;
    for (size_t i = 0; i < params.size(); ++i) {
        if (i) text += ",";
        text += config_xml::format_double(params[i]);
    }
    return text;
}

std::vector<double> ParseStudyParams(const std::string& text)
{
    std::vector<double> params;
    XStr::SplitDouble(text, params);
    return params;
}

#include "app/pages/format/xformat.h"

#include "base/common/xstr.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {
constexpr double kHundredMillion = 1e8;
constexpr double kTenThousand = 1e4;
constexpr wchar_t kWan = L'万';
constexpr wchar_t kYi = L'亿';

// Room for the longest "%.15f" of a double (309 integer digits, sign, point, 15 decimals).
constexpr int kNumberRoom = 400;

// The printf text of the arguments, widened: the C library's numbers are plain ASCII.
template <class... Args> std::wstring printed(const char* format, Args... args) {
    char narrow[kNumberRoom];
    const int n = std::snprintf(narrow, sizeof narrow, format, args...);
    const int length = n < 0 ? 0 : (n < kNumberRoom ? n : kNumberRoom - 1);
    return std::wstring(narrow, narrow + length);
}

CString finished(std::wstring text, wchar_t unit, bool percent) {
    if (unit) text += unit;
    if (percent) text += L'%';
    return CString(std::move(text));
}
}  // namespace

void CXFormat::SetUInt(uint32_t value) {
    m_value.Clear();
    m_value.type = CXVariant::UInt;
    m_value.value.u = value;
}

void CXFormat::SetFloat(float value) {
    m_value.Clear();
    m_value.type = CXVariant::Float;
    m_value.value.f = value;
}

void CXFormat::SetDouble(double value) {
    m_value.Clear();
    m_value.type = CXVariant::Double;
    m_value.value.d = value;
}

void CXFormat::SetString(const char* text) {
    m_value.Clear();
    m_value.type = CXVariant::Text;
    m_value.CopyString(text);
}

void CXFormat::Reset() {
    m_value.Clear();
    m_flags = 0;
}

CString CXFormat::Format(const CString& fallback) const {
    const CXVariant::Value& v = m_value.value;
    switch (m_value.type) {
        case CXVariant::Char: return CString(static_cast<wchar_t>(static_cast<unsigned char>(v.c)));
        case CXVariant::Int:
        case CXVariant::Long: return CString(printed("%d", v.i));
        case CXVariant::Short: return CString(printed("%d", static_cast<int>(v.s)));
        case CXVariant::UInt:
        case CXVariant::ULong: return CString(printed("%u", v.u));
        case CXVariant::UShort: return CString(printed("%u", static_cast<unsigned>(v.us)));
        case CXVariant::Int64: return CString(printed("%lld", static_cast<long long>(v.i64)));
        case CXVariant::Float: return FormatFloat(v.f);
        case CXVariant::Double: return FormatDouble(v.d);
        case CXVariant::Text: return XStr::ASC2UNC(v.text ? v.text : "");
        default: return fallback;  // empty, or a tag no setter makes
    }
}

CString CXFormat::FormatFloat(float value) const {
    wchar_t unit = 0;
    if (m_flags & kUnitSuffix) {
        // Compared and divided as the float it is; a NaN fails both tests and stays unscaled.
        const float magnitude = std::fabs(value);
        if (magnitude >= static_cast<float>(kHundredMillion)) {
            value = static_cast<float>(value / kHundredMillion);
            unit = kYi;
        } else if (magnitude >= static_cast<float>(kTenThousand)) {
            value = static_cast<float>(value / kTenThousand);
            unit = kWan;
        }
    }
    return finished(printed("%.*f", Decimals(), static_cast<double>(value)), unit, m_flags & kPercent);
}

CString CXFormat::FormatDouble(double value) const {
    const double magnitude = std::fabs(value);
    if ((m_flags & kUnitSuffix) && magnitude >= kTenThousand) {
        // The unit is chosen before rounding: 99,999,999 reads 10000.0万. A scaled value shows
        // one decimal from 10 units up and two below, whatever the decimals flag says.
        const bool yi = magnitude >= kHundredMillion;
        const double scaled = value / (yi ? kHundredMillion : kTenThousand);
        const char* format = std::fabs(scaled) >= 10 ? "%.1f" : "%.2f";
        return finished(printed(format, scaled), yi ? kYi : kWan, m_flags & kPercent);
    }
    return finished(printed("%.*f", Decimals(), value), 0, m_flags & kPercent);
}

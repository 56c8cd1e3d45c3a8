// CXFormat: one typed value turned into 16-bit text with a number of decimals, an optional
// percent sign and an optional scaling of large numbers to 万 (ten thousand) and 亿 (one hundred
// million). Callers make one on the stack for each number they draw, or reset one and reuse it;
// the value and the flags may be set in any order before Format.
#pragma once

#include "app/config/xvariant.h"
#include "platform/win/cstring.h"

#include <cstdint>

class CXFormat {
public:
    // Flag bits: the low four hold the number of decimals.
    static constexpr uint8_t kDecimalsMask = 0x0F;
    static constexpr uint8_t kPercent = 0x10;
    static constexpr uint8_t kUnitSuffix = 0x20;

    CXFormat() = default;
    virtual ~CXFormat() = default;

    // Each setter releases a text held before; none touches the flags.
    void SetUInt(uint32_t value);
    void SetFloat(float value);
    void SetDouble(double value);
    // A copy of the code-page-936 text; null is kept as the empty text.
    void SetString(const char* text);

    // Only the low four bits count: 16 gives 0 decimals.
    void SetDecimals(int decimals) { m_flags = static_cast<uint8_t>((m_flags & ~kDecimalsMask) | (decimals & kDecimalsMask)); }
    void SetPercent(bool on) { SetFlag(kPercent, on); }
    void SetUnitSuffix(bool on) { SetFlag(kUnitSuffix, on); }
    // Empties the value and clears the flags.
    void Reset();

    // The value's text; `fallback` for an empty value. The percent sign and the unit apply to
    // floats and doubles only.
    CString Format(const CString& fallback) const;

    const CXVariant& Value() const { return m_value; }
    uint8_t Flags() const { return m_flags; }

private:
    void SetFlag(uint8_t bit, bool on) { m_flags = static_cast<uint8_t>(on ? (m_flags | bit) : (m_flags & ~bit)); }
    int Decimals() const { return m_flags & kDecimalsMask; }
    CString FormatFloat(float value) const;
    CString FormatDouble(double value) const;

    CXVariant m_value;
    uint8_t m_flags = 0;
};

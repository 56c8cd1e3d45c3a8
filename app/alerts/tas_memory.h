// A quote-item condition: the symbol's current value of one item of its live snapshot compared
// with a number.
#pragma once

#include "app/alerts/tas_study.h"

#include <cstdint>

// The comparisons of `TAS_Memory::SetOp`; any other code never holds.
enum : uint8_t {
    kStudyOpGreater = 0,
    kStudyOpLess = 1,
    kStudyOpEqual = 2,
};

class TAS_Memory : public TAS_Study {
public:
    TAS_Memory(const std::string& name, int32_t type);

    int GetStudyType() const override;
    // The operator and the value with no decimals, rounded: "> 10".
    std::string Describe() const override;
    // Reads the item from the local snapshot; false when the snapshot lacks it or the value is
    // not a number. `text` is left as it is.
    bool Evaluate(const symbol_info& symbol, std::string& text) override;
    TAS_StudyPtr Clone() const override;

    void SetItem(uint16_t item) { m_item = item; }
    uint16_t GetItem() const { return m_item; }
    void SetOp(uint8_t op) { m_op = op; }
    uint8_t GetOp() const { return m_op; }
    void SetValue(double value) { m_value = value; }
    double GetValue() const { return m_value; }

private:
    // Whether `current` satisfies the comparison; a value that is not a number never does.
    bool Compare(double current) const;

    uint16_t m_item = 0;
    uint8_t m_op = kStudyOpGreater;
    double m_value = 0;
};

/*
 * Compares one item of a symbol's local snapshot with a stored number. The item is read afresh on
 * each evaluation and nothing is kept between calls, so operator and value may be changed before
 * the next one.
 */
#include "app/alerts/tas_memory.h"

#include "base/recordset.h"
#include "base/strutil.h"
#include "dmc/QuoApi.h"

#include <cmath>

TAS_Memory::TAS_Memory(const std::string& name, int32_t type) : TAS_Study(name, type) {}

int TAS_Memory::GetStudyType() const { return kStudyClassQuote; }

std::string TAS_Memory::Describe() const
{
    // An operator outside the three comparisons (only a hand-edited plan file gives one) shows as
    // "?": such a condition never holds.
    const char* op = m_op == kStudyOpGreater ? ">" : m_op == kStudyOpLess ? "<" : m_op == kStudyOpEqual ? "=" : "?";
    // Rounding affects only the display: 10.4 reads "> 10" while the comparison still uses 10.4.
    return qen::str::format("%s %.0f", op, m_value);
}

bool TAS_Memory::Compare(double current) const
{
    // Greater and less are strict: a value equal to the limit satisfies neither.
    switch (m_op) {
    case kStudyOpGreater: return current > m_value;
    case kStudyOpLess: return current < m_value;
    case kStudyOpEqual: return current == m_value;
    default: return false;
    }
}

bool TAS_Memory::Evaluate(const symbol_info& symbol, std::string&)
{
    qen::rs::recordset snapshot;
    // One item is requested, so its value is field 0 of record 0.
    if (QuoApi::GetMemoryRecordsetByItemno(snapshot, symbol, {m_item}) != 0) return false;
    if (snapshot.get_reccount() < 1 || snapshot.get_fieldcount() < 1) return false;
    const qen::rs::record record = snapshot.get_record(0);
    if (!record.is_valid()) return false;
    double current = 0;
    if (!record.get_field(0).get(current)) return false;
    return Compare(current);
}

TAS_StudyPtr TAS_Memory::Clone() const { return TAS_StudyPtr(new TAS_Memory(*this)); }

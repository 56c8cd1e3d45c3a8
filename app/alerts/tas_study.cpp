/*
 * Supplies the plain defaults of a condition: it holds for no symbol, describes itself with an
 * empty text and has nothing to reload.
 */
#include "app/alerts/tas_study.h"

TAS_Study::TAS_Study(const std::string& name, int32_t type) : m_name(name), m_type(type) {}

// Written out because std::atomic has no copy constructor; the flag is read once.
TAS_Study::TAS_Study(const TAS_Study& other)
    : m_name(other.m_name), m_type(other.m_type), m_enabled(other.IsEnabled())
{
}

TAS_Study::~TAS_Study() = default;

int TAS_Study::GetStudyType() const { return kStudyClassBase; }

std::string TAS_Study::GetName() const { return m_name; }

std::string TAS_Study::Describe() const { return std::string(); }

bool TAS_Study::Evaluate(const symbol_info&, std::string&) { return false; }

bool TAS_Study::Reload() { return false; }

TAS_StudyPtr TAS_Study::Clone() const { return TAS_StudyPtr(new TAS_Study(*this)); }

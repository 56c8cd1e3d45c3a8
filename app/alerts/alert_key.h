// The keys under which the alert engine remembers the alerts that fired: a checksum of the
// symbol and of everything that decides the condition, so that an alert fires once, and any
// change of its settings (however small) arms it again.
#pragma once

#include "app/alerts/tas_study.h"
#include "base/symbol_info.h"

#include <cstdint>
#include <string>

// The symbol, the condition's kind, name and description, and its exact settings: a quote
// condition's item, comparison and value, a formula condition's period, window, calculation and
// parameters.
uint64_t AlertKey(const symbol_info& symbol, const TAS_Study& condition);
// The symbol and the combination's name.
uint64_t ComboKey(const symbol_info& symbol, const std::string& combo);

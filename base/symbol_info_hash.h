// A hash of symbols for hashed containers.
#pragma once

#include "base/symbol_info.h"

#include <cstddef>
#include <functional>
#include <string>

struct symbol_info_hash {
    std::size_t operator()(const symbol_info& s) const noexcept {
        return std::hash<std::string>()(s.code) * 31u + s.market;
    }
};

// A symbol's live record in the client's quote module, as the answer to its registration
// leaves it: items 101 and 102 a packed time and date, every other item a number.
#pragma once

#include <gtest/gtest.h>

#include "base/symbol_info.h"
#include "dmc/dmc_QM.h"
#include "platform/codec/pkt/packets.h"
#include "tests/support/one_record.h"

namespace qen::test {

inline void give_live_record(const symbol_info& symbol, const item_values& items)
{
    dmc_QM::get_mutable_instance().set_memory_state(symbol, 1);
    act_memory_response_pkt2 answer;
    answer.sym = symbol;
    answer.rs = one_record(items);
    ASSERT_LT(dmc_QM::get_mutable_instance().recv_active_memory_recovery(answer), 100) << symbol.code;
}

}  // namespace qen::test

// The nature of a futures trade (item 337): what its side, its volume and the change of open
// interest it made say about the positions it opened and closed. The snapshot derives it for
// its last trade, a server for each trade of its tick records, by the same rule.
#pragma once

#include <cstdint>

// side: 2 met the ask (a buy), 1 met the bid (a sell), other unknown. Returns 1 空换, 2 多换,
// 3 换手, 4 双开, 5 双平, 6 空开, 7 多开, 8 多平, 9 空平, or 0 when the change is larger than
// the volume allows.
uint8_t q_trade_nature(uint8_t side, double interest_change, double volume);

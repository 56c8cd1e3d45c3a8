/*
 * Reads one symbol's marks from a file of fixed-size records and spreads them over the bars by
 * date. The file is checked for whole records, scanned until the symbol's run ends, and the
 * collected marks are then compared with each bar's date. A readable file without the symbol sets
 * the bars to 0, whereas a rejected file or null times leaves them alone.
 */
#include "formula/builtins/index_stats_biplan.h"

#include <array>
#include <cstring>
#include <fstream>
#include <vector>

namespace taf {

namespace {

struct BiPlanMark {
  uint32_t first = 0;
  uint32_t second = 0;
  uint8_t mark = 0;
};

// Building the value from single bytes works at unaligned offsets and on any host byte order: 1,
// 2, 0, 0 gives 1 + 2 × 256 = 513. The casts come before the shifts so that a high top byte cannot
// overflow a signed int.
uint32_t LittleEndian32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// The code field is a user file's: it need not hold a NUL, so it is read within its 13 bytes.
bool RecordIsSymbol(const unsigned char* record, const symbol_info& symbol) {
  if (record[0] != symbol.market) return false;
  const char* code = reinterpret_cast<const char*>(record + 1);
  const size_t length = strnlen(code, 13);
  return symbol.code.size() == length && std::memcmp(code, symbol.code.data(), length) == 0;
}

}  // namespace

void ReadBiPlanMarks(const std::string& path, const symbol_info& symbol, const qen::xdatetime* times,
                     unsigned count, double* out) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return;
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  // A failed tellg returns -1, which the first test catches along with an empty file.
  if (size <= 0 || static_cast<uint64_t>(size) % kBiPlanRecordSize != 0) return;
  file.seekg(0, std::ios::beg);

  std::vector<BiPlanMark> marks;
  std::array<unsigned char, kBiPlanRecordSize> record{};
  while (file.read(reinterpret_cast<char*>(record.data()), record.size())) {
    if (!RecordIsSymbol(record.data(), symbol)) {
      // The first foreign record after a match ends the scan, which relies on a symbol's records
      // being contiguous.
      if (!marks.empty()) break;
      continue;
    }
    marks.push_back({LittleEndian32(record.data() + 14), LittleEndian32(record.data() + 26), record[34]});
  }
  if (!times) return;
  for (unsigned i = 0; i < count; ++i) {
    const uint32_t date = times[i].get_date().get_date();
    double value = 0;
    for (const BiPlanMark& m : marks) {
      if (date == m.first) value = -1;
      // Tested after the first date, so the mark wins over -1 when both dates of a record are
      // equal.
      if (date == m.second) value = m.mark;
    }
    out[i] = value;
  }
}

}  // namespace taf

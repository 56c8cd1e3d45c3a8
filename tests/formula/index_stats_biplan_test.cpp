// The per-user mark file, built here byte by byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "formula/builtins/index_stats_biplan.h"
#include "tests/support/temp_folder.h"

namespace {

using Row = std::vector<double>;

struct Mark {
  uint8_t market;
  std::string code;  // up to 13 bytes; 13 leaves no NUL in the field
  uint32_t first, second;
  uint8_t value;
};

void PutLittleEndian(std::string& record, size_t at, uint32_t v) {
  for (int b = 0; b < 4; ++b) record[at + b] = static_cast<char>(v >> (8 * b) & 0xFF);
}

std::string Record(const Mark& m) {
  std::string record(43, '\xEE');  // bytes the reader must not look at
  record[0] = static_cast<char>(m.market);
  std::memset(record.data() + 1, 0, 13);
  std::memcpy(record.data() + 1, m.code.data(), m.code.size());
  PutLittleEndian(record, 14, m.first);
  PutLittleEndian(record, 26, m.second);
  record[34] = static_cast<char>(m.value);
  return record;
}

class BiPlanFile : public ::testing::Test {
 protected:
  std::string Write(const std::vector<Mark>& marks, const std::string& tail = "") {
    std::string bytes;
    for (const Mark& m : marks) bytes += Record(m);
    bytes += tail;
    std::ofstream(path_, std::ios::binary) << bytes;
    return path_;
  }

  Row Read(const symbol_info& symbol, const std::vector<uint32_t>& dates) {
    std::vector<qen::xdatetime> times;
    for (uint32_t d : dates) times.emplace_back(qen::xdate(d), qen::xtime(0u));
    Row out(dates.size(), 0);
    taf::ReadBiPlanMarks(path_, symbol, times.data(), static_cast<unsigned>(dates.size()), out.data());
    return out;
  }

  temp_folder folder_;
  std::string path_ = folder_.path() + "/BiPlan.bin";
};

const symbol_info kStock{1, "000001"};
const std::vector<uint32_t> kDays = {20240102, 20240103, 20240104, 20240105};

TEST_F(BiPlanFile, OnlyWholeRecordsAreRead) {
  Write({{1, "000001", 20240102, 20240104, 7}, {1, "000001", 20240105, 0, 0}});
  EXPECT_EQ(Read(kStock, kDays), (Row{-1, 0, 7, -1})) << "86 bytes, two records";

  Write({{1, "000001", 20240102, 20240104, 7}, {1, "000001", 20240105, 0, 0}}, "x");
  EXPECT_EQ(Read(kStock, kDays), Row(4, 0)) << "87 bytes";

  Write({});
  EXPECT_EQ(Read(kStock, kDays), Row(4, 0)) << "0 bytes";

  std::remove(path_.c_str());
  EXPECT_EQ(Read(kStock, kDays), Row(4, 0)) << "no file";
}

TEST_F(BiPlanFile, MarksOfTheSymbolsRunWithLaterRecordsOverriding) {
  Write({{2, "000001", 20240102, 20240102, 9},  // same code, other market
         {1, "000002", 20240103, 0, 0},         // other code
         {1, "000001", 20240103, 20240103, 5},  // equal dates: the mark, not -1
         {1, "000001", 20240104, 0, 0},
         {1, "000001", 0, 20240104, 200},  // overrides the -1 above
         {1, "000003", 0, 0, 0},           // the run ends here ...
         {1, "000001", 20240105, 20240105, 1}});  // ... so this one is not read
  EXPECT_EQ(Read(kStock, kDays), (Row{0, 5, 200, 0}));
}

TEST_F(BiPlanFile, ACodeWithoutNulIsComparedWithinItsThirteenBytes) {
  Write({{1, "ABCDEFGHIJKLM", 20240102, 20240103, 3}});
  EXPECT_EQ(Read({1, "ABCDEFGHIJKLM"}, kDays), (Row{-1, 3, 0, 0}));
  // The bytes after the field (first date) are no part of the code.
  EXPECT_EQ(Read({1, std::string("ABCDEFGHIJKLM") + "\x02"}, kDays), Row(4, 0));
  EXPECT_EQ(Read({1, "ABCDEFGHIJKL"}, kDays), Row(4, 0));
}

}  // namespace

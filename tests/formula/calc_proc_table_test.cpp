// Every function of the language reaches exactly one routine of the calculator.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "formula/calc/calculator.h"
#include "formula/compiler/language_tables.h"

namespace {

// What a missing id belongs to, for the failure message.
std::string OwnerOf(int id) {
  if (id >= 1183 && id <= 1281) return "chan-theory functions";
  return "built-in functions";
}

TEST(CalcProcTable, EveryLanguageIdHasOneRowAndARoutine) {
  std::map<int, int> rows;  // id -> number of rows
  for (const TAF_CalcProcRow& row : TAF_Calculator::m_CalcProcTable) {
    ++rows[row.id];
    EXPECT_NE(row.proc, nullptr) << "id " << row.id << " has a row without a routine";
    EXPECT_TRUE(row.id >= 1003 && row.id <= 1298) << "row for id " << row.id << " outside the language";
  }

  std::set<int> language_ids;
  for (const TAF_SyntaxElement& e : taf::FunctionTable())
    if (e.id >= 1003) language_ids.insert(e.id);
  ASSERT_EQ(language_ids.size(), 296u) << "the language's function ids 1003 to 1298";

  std::ostringstream missing, doubled;
  for (int id : language_ids) {
    const int n = rows.count(id) ? rows[id] : 0;
    if (n > 1) doubled << ' ' << id;
    if (n == 1) continue;
    if (n == 0) missing << ' ' << id << " (" << OwnerOf(id) << ")";
  }
  EXPECT_EQ(missing.str(), "") << "ids without a row";
  EXPECT_EQ(doubled.str(), "") << "ids with more than one row";
}

}  // namespace

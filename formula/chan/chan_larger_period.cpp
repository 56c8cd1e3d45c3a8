/*
 * Places beside each current bar one price of the latest larger-period bar that lies wholly before
 * it. ChanLargerPeriod chooses day, week or month from the period code, and ChanProc_Kzq uses such
 * a code to tell completed larger bars from the current one. Output entries with no completed
 * larger bar stay untouched.
 */
#include "formula/chan/chan_larger_period.h"

#include "dmc/QuoApi.h"

namespace {

constexpr uint16_t kDay = 101, kWeek = 102, kMonth = 103;

}  // namespace

uint16_t ChanLargerPeriod(uint16_t periodType) {
  static constexpr int kMinutes[] = {1, 5, 15, 30, 60, 120};
  int minutes = -1;
  // Code 4 reads 30 from the table and gives kWeek; code 1045 means 45 minutes and gives kMonth.
  if (periodType >= 1 && periodType <= 6) minutes = kMinutes[periodType - 1];
  else if (periodType >= 1000 && periodType <= 1999) minutes = periodType - 1000;
  if (minutes < 0) return kMonth;
  if (minutes <= 5) return kDay;
  return minutes <= 30 ? kWeek : kMonth;
}

bool ChanProc_Kzq(const TAF_ChanCall& call, uint16_t largerPeriod, const qen::xdatetime* barTimes,
                  const TAF_ChanPeriodBars* larger) {
  if (!ChanHasBars(call) || !barTimes || !larger || larger->count == 0 || !larger->times) return true;
  const std::optional<int> kind = ChanIntArg(call, 0);
  const double* prices = nullptr;
  if (kind == 1) prices = larger->close;
  else if (kind == 2) prices = larger->high;
  else if (kind == 3) prices = larger->low;
  if (!prices) return true;
  // Both series run oldest first, so one backward walk over each finds every answer.
  int64_t j = static_cast<int64_t>(larger->count) - 1;
  for (int64_t i = static_cast<int64_t>(call.count) - 1; i >= 0 && j >= 0; --i) {
    const qen::xdate& date = barTimes[i].get_date();
    for (; j >= 0; --j) {
      const qen::xdate& earlier = larger->times[j].get_date();
      // A larger bar in the same group is still forming. On a match j stays put, since older bars
      // may need the same one.
      if (earlier < date && !QuoApi::IsSameDateGroup(largerPeriod, date, earlier)) {
        call.out[i] = prices[j];
        break;
      }
    }
  }
  return true;
}

/*
 * Copies the back-test settings between the stored configuration record and StudyReviewSetting,
 * narrowing the stored numbers on reading and converting dates to and from yyyymmdd integers.
 */
#include "app/backtest/study_review_setting.h"

#include "app/config/interface_config.h"

namespace {
// Zero or a negative number becomes the empty date; number_of turns that back into 0, so an open
// end survives saving and loading.
qen::xdate date_of(int32_t yyyymmdd)
{
    return yyyymmdd <= 0 ? qen::xdate() : qen::xdate(static_cast<uint32_t>(yyyymmdd));
}

int32_t number_of(const qen::xdate& date) { return date.isempty() ? 0 : static_cast<int32_t>(date.get_date()); }
}  // namespace

void ReadStudyReviewSetting(const StudyReviewInput& stored, StudyReviewSetting& setting)
{
    // An empty code marks a record that was never filled: `setting` keeps its present values,
    // which are the defaults on the first load.
    if (stored.code.empty()) return;
    setting.period = static_cast<uint16_t>(stored.histype);
    setting.adjustMode = static_cast<uint8_t>(stored.divmode);
    setting.startDate = date_of(stored.start_date);
    setting.endDate = date_of(stored.end_date);
    setting.barCount = stored.days;
    setting.initialCapital = stored.fund;
    setting.feeRate = stored.rate;
    setting.futuresMode = static_cast<uint8_t>(stored.futures_mode);
    // Market and code are replaced together, since a code names a symbol only within its market.
    setting.symbol = symbol_info{static_cast<uint8_t>(stored.svcid), stored.code};
    setting.formulaName = stored.study;
}

void WriteStudyReviewSetting(const StudyReviewSetting& setting, StudyReviewInput& stored)
{
    stored.histype = setting.period;
    stored.divmode = setting.adjustMode;
    stored.start_date = number_of(setting.startDate);
    stored.end_date = number_of(setting.endDate);
    stored.days = setting.barCount;
    stored.fund = setting.initialCapital;
    stored.rate = setting.feeRate;
    stored.futures_mode = setting.futuresMode;
    stored.svcid = setting.symbol.market;
    stored.code = setting.symbol.code;
    stored.study = setting.formulaName;
}

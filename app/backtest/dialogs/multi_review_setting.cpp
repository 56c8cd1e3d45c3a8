/*
 * Translates back-test settings between the stored record and the ReviewParams the program works
 * with. Reading checks values against the dialog's choices and simple limits, falling back to the
 * defaults of a fresh ReviewParams, while writing copies them unchecked. A record without
 * indicators counts as nothing stored, so settings written with an empty indicator list are not
 * read back.
 */
#include "app/backtest/dialogs/multi_review_setting.h"

#include "app/backtest/dialogs/review_choices.h"
#include "app/config/interface_config.h"

#include <algorithm>

namespace {
// Zero and negative numbers mean no date; number_of writes 0 for an empty date, so the two
// round-trip.
qen::xdate date_of(int32_t yyyymmdd)
{
    return yyyymmdd <= 0 ? qen::xdate() : qen::xdate(static_cast<uint32_t>(yyyymmdd));
}

int32_t number_of(const qen::xdate& date) { return date.isempty() ? 0 : static_cast<int32_t>(date.get_date()); }

// Keeps the first of equal items and their order: A, B, A becomes A, B.
template <class T>
std::vector<T> without_repeats(const std::vector<T>& items)
{
    std::vector<T> out;
    for (const T& item : items)
        if (std::find(out.begin(), out.end(), item) == out.end()) out.push_back(item);
    return out;
}
}  // namespace

void ReadMultiReviewSetting(const MultiStudyReviewInput& stored, ReviewParams& params)
{
    // Leaves params exactly as the caller passed them.
    if (stored.Studies.empty()) return;
    const ReviewParams defaults;
    // The choice is checked on the full stored number before the narrowing cast, so a large value
    // cannot wrap into a valid one.
    params.periodType = IsReviewChoice(ReviewPeriodChoices(), stored.histype) ? static_cast<uint16_t>(stored.histype)
                                                                               : defaults.periodType;
    params.adjustMode = IsReviewChoice(ReviewAdjustChoices(), stored.divmode) ? static_cast<uint8_t>(stored.divmode)
                                                                               : defaults.adjustMode;
    params.startDate = date_of(stored.start_date);
    params.endDate = date_of(stored.end_date);
    // Dates come in pairs: one alone is no range.
    if (params.startDate.isempty() || params.endDate.isempty()) params.startDate = params.endDate = qen::xdate();
    // Zero is accepted for the bar count and the fee rate, but the capital must be above zero.
    params.barCount = stored.days >= 0 ? stored.days : defaults.barCount;
    params.initialCapital = stored.fund > 0 ? stored.fund : defaults.initialCapital;
    params.feeRate = stored.rate >= 0 ? stored.rate : defaults.feeRate;
    const int modes = static_cast<int>(ReviewFuturesModeTexts().size());
    // Futures modes count from 1, so with three texts the valid values are 1 to 3.
    params.futuresMode = stored.futures_mode >= 1 && stored.futures_mode <= modes ? stored.futures_mode : defaults.futuresMode;
    params.symbols = without_repeats(stored.Symbols);
    params.indicators = without_repeats(stored.Studies);
    params.exportFolder = stored.folder;
    params.oneMinute = stored.SimulatedBy1Min ? 1 : 0;
}

void WriteMultiReviewSetting(const ReviewParams& params, MultiStudyReviewInput& stored)
{
    stored.histype = params.periodType;
    stored.divmode = params.adjustMode;
    stored.start_date = number_of(params.startDate);
    stored.end_date = number_of(params.endDate);
    stored.days = params.barCount;
    stored.fund = params.initialCapital;
    stored.rate = params.feeRate;
    stored.futures_mode = params.futuresMode;
    stored.Symbols = params.symbols;
    stored.Studies = params.indicators;
    stored.folder = params.exportFolder;
    stored.SimulatedBy1Min = params.oneMinute != 0;
}

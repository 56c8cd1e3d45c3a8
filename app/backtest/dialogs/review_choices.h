// The choices that the back-test dialogs offer in their drop-down lists (periods, price
// adjustments, futures modes), and the moves between the settings' dates and the date pickers.
#pragma once

#include "base/xdate.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/stdctrls.h"

#include <span>

struct ReviewChoice {
    const wchar_t* text;
    int data;
};

// In the order the lists show them; each entry's data is its code.
std::span<const ReviewChoice> ReviewPeriodChoices();
std::span<const ReviewChoice> ReviewAdjustChoices();
// The futures modes' texts; a mode is its entry's index + 1.
std::span<const wchar_t* const> ReviewFuturesModeTexts();

// True when `data` is the code of one of the entries.
bool IsReviewChoice(std::span<const ReviewChoice> entries, int data);
// Fills a list with the entries, each at its index, and selects the one whose data is `selected`.
void FillReviewChoices(CComboBox& list, std::span<const ReviewChoice> entries, int selected);
// The selected entry's data; `fallback` when none is selected.
int SelectedReviewChoice(const CComboBox& list, int fallback);

// Shows a date in a picker; an empty date leaves the picker as it is.
void ShowReviewDate(CDateTimeCtrl& picker, const qen::xdate& date);
// The picker's local date; empty when it holds none.
qen::xdate PickedReviewDate(const CDateTimeCtrl& picker);

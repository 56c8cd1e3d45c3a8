/*
 * Holds the fixed choices for period, adjustment and futures mode, and moves choices and dates
 * between controls and values. Combo box entries carry their value as item data, so selection goes
 * by value and not by position.
 */
#include "app/backtest/dialogs/review_choices.h"

#include <algorithm>

namespace {
// The values do not rise in step with the display order, as 106 stands before 105, so an index
// cannot replace them.
constexpr ReviewChoice kPeriods[] = {{L"1分钟", 1}, {L"5分钟", 2},  {L"15分钟", 3}, {L"30分钟", 4}, {L"60分钟", 5},
                                     {L"120分钟", 6}, {L"日", 101}, {L"周", 102},   {L"月", 103},   {L"季", 104},
                                     {L"半年", 106}, {L"年", 105}};
constexpr ReviewChoice kAdjusts[] = {{L"不复权", 0}, {L"前复权", 1}, {L"后复权", 2}};
// The stored mode is the position plus one: 仅做多 is 1.
constexpr const wchar_t* kFuturesModes[] = {L"仅做多", L"仅做空", L"做多及做空"};
}  // namespace

std::span<const ReviewChoice> ReviewPeriodChoices() { return kPeriods; }
std::span<const ReviewChoice> ReviewAdjustChoices() { return kAdjusts; }
std::span<const wchar_t* const> ReviewFuturesModeTexts() { return kFuturesModes; }

bool IsReviewChoice(std::span<const ReviewChoice> entries, int data)
{
    return std::any_of(entries.begin(), entries.end(), [data](const ReviewChoice& e) { return e.data == data; });
}

void FillReviewChoices(CComboBox& list, std::span<const ReviewChoice> entries, int selected)
{
    list.ResetContent();
    for (size_t i = 0; i < entries.size(); ++i) {
        const int at = list.InsertString(static_cast<int>(i), entries[i].text);
        list.SetItemData(at, static_cast<DWORD_PTR>(entries[i].data));
        // If no entry matches, nothing is selected and SelectedReviewChoice returns its fallback.
        if (entries[i].data == selected) list.SetCurSel(at);
    }
}

int SelectedReviewChoice(const CComboBox& list, int fallback)
{
    const int at = list.GetCurSel();
    return at < 0 ? fallback : static_cast<int>(list.GetItemData(at));
}

void ShowReviewDate(CDateTimeCtrl& picker, const qen::xdate& date)
{
    // An empty date leaves the picker showing what it had.
    if (date.isempty()) return;
    uint16_t y = 0;
    uint8_t m = 0, d = 0;
    date.get_date(y, m, d);
    SYSTEMTIME t{};
    t.wYear = y;
    t.wMonth = m;
    t.wDay = d;
    picker.SetTime(&t);
}

qen::xdate PickedReviewDate(const CDateTimeCtrl& picker)
{
    SYSTEMTIME t{};
    // A picker without a valid date gives an empty one.
    if (picker.GetTime(&t) != GDT_VALID) return qen::xdate();
    return qen::xdate(t.wYear, static_cast<uint8_t>(t.wMonth), static_cast<uint8_t>(t.wDay));
}

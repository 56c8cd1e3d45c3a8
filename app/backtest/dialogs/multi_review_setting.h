// The multi-indicator back-test's settings and their place in the user's Interface.xml.
#pragma once

#include "app/backtest/review_types.h"

struct MultiStudyReviewInput;

// Takes every setting from the stored record when it lists indicators. A stored value that no
// list of the dialog offers (a period, an adjustment or a futures mode) keeps its default;
// repeated indicators and symbols are taken once.
void ReadMultiReviewSetting(const MultiStudyReviewInput& stored, ReviewParams& params);
void WriteMultiReviewSetting(const ReviewParams& params, MultiStudyReviewInput& stored);

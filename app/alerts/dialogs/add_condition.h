// Where the alert pages get a new condition from: the add-condition dialog, offering the alert,
// selection and trade formula groups without the financial and quote fields. That dialog lies
// with the formula dialogs; until it is there, the picker answers as a cancelled dialog.
#pragma once

#include "app/alerts/tas_study.h"

#include <functional>

class CWnd;

using AlertConditionPicker = std::function<TAS_StudyPtr(CWnd* parent)>;

// Null when nothing was built (cancelled, or no picker yet).
TAS_StudyPtr PickAlertCondition(CWnd* parent);
void SetAlertConditionPicker(AlertConditionPicker picker);

/*
 * Keeps one replaceable picker in a function-local static; while it is empty, PickAlertCondition
 * returns null.
 */
#include "app/alerts/dialogs/add_condition.h"

namespace {
AlertConditionPicker& Picker()
{
    static AlertConditionPicker picker;
    return picker;
}
}  // namespace

TAS_StudyPtr PickAlertCondition(CWnd* parent) { return Picker() ? Picker()(parent) : nullptr; }

void SetAlertConditionPicker(AlertConditionPicker picker) { Picker() = std::move(picker); }

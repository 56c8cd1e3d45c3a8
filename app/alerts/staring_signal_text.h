// What the monitor windows show of a signal and what opening its chart posts, shared by the
// monitor's list and the overview's symbol list.
#pragma once

#include "data/xtasignaldata.h"
#include "platform/winui/wnd.h"

#include <string>

enum class StaringField { Time, Name, Indicator, Signal, Period, Value };

// "hh:mm " of the time, the symbol's display name, the module's indicator and signal names, the
// period's name, "%.3f" of the value.
std::wstring StaringSignalText(const xtasignal_t& signal, StaringField field);
// Copies the text into a list's display-text request.
void FillDisplayText(NMHDR* hdr, const std::wstring& text);
// Posts `command`, the symbol, the period (with the TA option "Ding" on) and Force 0 to the frame.
void PostSignalChart(CWnd* frame, unsigned long command, const xtasignal_t& signal);

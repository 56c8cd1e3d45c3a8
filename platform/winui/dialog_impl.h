// Internal to the GUI layer: the state of a dialog window (the dialog class's procedure).
#pragma once

#include "platform/winui/control_impl.h"

class QEventLoop;

namespace qen::winui {

struct DialogState : ClassState {
    explicit DialogState(HWND h) : hwnd(h) {}
    ~DialogState() override;

    const HWND hwnd;
    UINT def_id = 0;
    HFONT font = nullptr;
    bool own_font = false;
    SIZE base{6, 13};           // dialog base units of the font
    bool ended = false;
    INT_PTR result = 0;
    QEventLoop* loop = nullptr;  // the modal loop while one runs
    HWND disabled_owner = nullptr;
    HWND last_focus = nullptr;

    LRESULT proc(UINT message, WPARAM wp, LPARAM lp);
};

LRESULT dialog_proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp);
// The dialog base units of a font: average width of the Latin letters and the line height.
SIZE dialog_base_units(HFONT font);
// Whether the window is a dialog (of the dialog class).
bool is_dialog(HWND hwnd);
// Moves the focus to `ctl` as the dialog manager does (an edit gets its text selected).
void focus_dialog_control(HWND dialog, HWND ctl);

}  // namespace qen::winui

// Runs one of the condition and settings dialogs modally in the formula dialog world: `drive`
// acts in it once it shows; other modal dialogs opened meanwhile go to `nested`.
#pragma once

#include "editor_world.h"

namespace editor_test {

class ConditionWorld : public EditorWorld {
public:
    template <class Dialog>
    int RunDialog(Dialog& dlg, const std::function<void(Dialog&)>& drive)
    {
        OnModalLoop([&](CWnd* d) {
            if (auto* mine = dynamic_cast<Dialog*>(d)) {
                drive(*mine);
                if (mine->m_nModalResult == -1) mine->EndDialog(kStillOpen);
                return;
            }
            if (nested) nested(d);
        });
        return static_cast<int>(dlg.DoModal());
    }
};

}  // namespace editor_test

// Shared pieces of the drawing dialog tests: an owner window, a fresh user folder for the
// drawing defaults (restored afterwards), and the answers given in place of message boxes.
#pragma once

#include "app/config/config.h"
#include "base/common/xpath.h"
#include "tests/platform/winui/gui_fixture.h"
#include "tests/support/temp_folder.h"

#include <boost/serialization/singleton.hpp>

#include <string>
#include <vector>

namespace draw_dlg_test {

inline CUserDrawConfig& Defaults() {
    return boost::serialization::singleton<CConfig>::get_mutable_instance().GetUserDrawConfig();
}

inline CString Text(CWnd* dialog, int id) {
    CString text;
    dialog->GetDlgItemText(id, text);
    return text;
}

// SendMessage returns after the dialog has handled the click, so a test can check the result at
// once. An id without a control still sends the command, with a null handle.
inline void Press(CWnd* dialog, int id) {
    CWnd* button = dialog->GetDlgItem(id);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button ? button->GetSafeHwnd() : nullptr));
}

class DrawDialogTest : public GuiTest {
protected:
    CWnd owner;
    std::vector<std::wstring> boxes;

    void SetUp() override {
        ASSERT_TRUE(CreateTop(owner, 20, 20, 800, 600));
        XPath::SetProgramFileSource([root = m_root.path()] { return root + "/velmor"; });
        // The settings live in a process-wide singleton, so TearDown puts this copy back;
        // otherwise the defaults changed by one test would reach the next.
        m_saved = Defaults();
        qen::winui::testing::AnswerMessageBoxes([this](const qen::winui::testing::MessageBoxCall& call) {
            // Texts are kept in the order the boxes appear, and each box is answered with OK.
            boxes.push_back(call.text);
            return IDOK;
        });
    }
    void TearDown() override {
        // The message box hook holds a pointer to this fixture, so it must be gone before the
        // fixture is destroyed.
        qen::winui::testing::ResetHooks();
        Defaults() = m_saved;
        XPath::SetProgramFileSource(nullptr);
        owner.DestroyWindow();
        GuiTest::TearDown();
    }
    std::string UserDrawFile() const { return read_file(XPath::GetUserPath() + "/UserDraw.xml"); }

private:
    temp_folder m_root;
    CUserDrawConfig m_saved;
};

}  // namespace draw_dlg_test

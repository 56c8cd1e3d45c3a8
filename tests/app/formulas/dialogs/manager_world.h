// The world of the formula management dialog tests: the editor world's store, message boxes and
// input boxes, plus a queue of steps that drive the modal dialogs in the order they open,
// scripted file choosers and a message target that records codes and windows.
#pragma once

#include "app/formulas/store/taf_file.h"
#include "editor_world.h"

#include <deque>
#include <filesystem>
#include <fstream>

namespace manager_test {

using namespace editor_test;

// Records every shell message posted to it: code, formula and window.
class RecordingTarget : public CWnd {
public:
    struct Received {
        int code;
        std::string formula;
        int window;
    };
    std::vector<Received> received;

protected:
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override
    {
        if (m != QEN_XWM_XMESSAGE) return CWnd::WindowProc(m, wp, lp);
        auto* msg = reinterpret_cast<XMessage*>(lp);
        Received r{msg->GetCode(), {}, 0};
        for (int i = 0; i < msg->GetParamCount(); ++i) {
            if (auto* s = msg->GetParamAs<XMsgParamString>(i); s && msg->GetParam(i)->GetName() == "TAFormula") r.formula = s->GetValue();
            if (auto* n = msg->GetParamAs<XMsgParamInt>(i); n && msg->GetParam(i)->GetName() == "Window") r.window = n->GetValue();
        }
        received.push_back(r);
        msg->Release();
        return 0;
    }
};

class ManagerWorld : public EditorWorld {
public:
    void SetUp() override
    {
        EditorWorld::SetUp();
        OnModalLoop([this](CWnd* d) {
            if (auto* box = dynamic_cast<CInputStringDlg*>(d)) {
                AnswerInput(box);
                return;
            }
            auto* dialog = dynamic_cast<CDialog*>(d);
            if (steps.empty()) {
                opened_unscripted.push_back(Text(d));
                if (dialog) dialog->EndDialog(IDCANCEL);
                return;
            }
            auto step = std::move(steps.front());
            steps.pop_front();
            step(d);
            if (dialog && dialog->m_nModalResult == -1) dialog->EndDialog(kStillOpen);
        });
        AnswerFileDialogs([this](FileDialogCall& call) {
            file_calls.push_back(call);
            if (files.empty()) return false;
            call.file_name = files.front();
            files.pop_front();
            return true;
        });
        frame.CreateEx(0, nullptr, L"frame", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    }
    void TearDown() override
    {
        EditorWorld::TearDown();
        if (frame.GetSafeHwnd()) frame.DestroyWindow();
    }

    // The next modal dialog that opens is driven by `step` (left open: ended as still open).
    template <class Dialog>
    void Then(std::function<void(Dialog&)> step)
    {
        steps.push_back([step = std::move(step)](CWnd* d) {
            auto* dialog = dynamic_cast<Dialog*>(d);
            ASSERT_NE(dialog, nullptr) << "another dialog opened: " << XStr::UNC2ASC(CString(Text(d)));
            step(*dialog);
        });
    }

    // The editor, answered by a new formula of that name (a source that compiles) and OK.
    void ThenNewFormula(const std::wstring& name, std::string* type_path = nullptr)
    {
        Then<CFormulaEditDlg>([name, type_path](CFormulaEditDlg& e) {
            SetText(e, CFormulaEditDlg::kName, name);
            e.GetSource().SetWindowText(L"X:CLOSE;");
            Press(&e, IDOK);
            if (type_path && e.GetStudy()) *type_path = e.GetStudy()->typePath;
        });
    }

    void AnswerInput(CInputStringDlg* box)
    {
        asked.push_back(Text(box));
        if (inputs.empty()) {
            box->EndDialog(IDCANCEL);
            return;
        }
        box->GetDlgItem(CInputStringDlg::kEdit)->SetWindowText(inputs.front().c_str());
        inputs.pop_front();
        box->SendMessage(WM_COMMAND, IDOK, 0);
    }

    static std::vector<std::wstring> Children(CTreeCtrl& tree, HTREEITEM parent)
    {
        std::vector<std::wstring> out;
        for (HTREEITEM i = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); i; i = tree.GetNextSiblingItem(i))
            out.push_back(tree.GetItemText(i).GetString());
        return out;
    }
    // The item reached by texts from the root, none when a text is missing.
    static HTREEITEM Item(CTreeCtrl& tree, std::initializer_list<std::wstring> path)
    {
        HTREEITEM at = nullptr;
        for (const std::wstring& text : path) {
            HTREEITEM i = at ? tree.GetChildItem(at) : tree.GetRootItem();
            while (i && tree.GetItemText(i).GetString() != text) i = tree.GetNextSiblingItem(i);
            if (!i) return nullptr;
            at = i;
        }
        return at;
    }
    // A click on the item's check box, as the user gives it.
    static void ClickCheckBox(CTreeCtrl& tree, HTREEITEM item)
    {
        tree.EnsureVisible(item);
        Pump();
        CRect text;
        tree.GetItemRect(item, &text, TRUE);
        for (int x = 0; x < text.left; ++x) {
            UINT flags = 0;
            const CPoint at(x, text.CenterPoint().y);
            if (tree.HitTest(at, &flags) == item && (flags & TVHT_ONITEMSTATEICON)) {
                Click(&tree, at);
                Pump();
                return;
            }
        }
        ADD_FAILURE() << "no check box found";
    }

    std::string UserFile() const { return folder.path() + "/UserTA.taf"; }
    // The formulas of a formula file, read with the file layer.
    static std::vector<std::string> FileNames(const std::string& path)
    {
        TAF_File file;
        std::vector<TAF_StudyPtr> studies;
        file.ImportStudies(path, studies);
        return formula_test::names(studies);
    }
    TAF_StudyPtr Add(const std::string& name, uint32_t flags, const char* type_path_utf8, const char* description_utf8 = "")
    {
        auto s = formula_test::study(name, "X:CLOSE;", flags);
        s->typePath = gbk(type_path_utf8);
        s->description = gbk(description_utf8);
        store().AddStudy(s);
        return s;
    }

    std::deque<std::function<void(CWnd*)>> steps;
    std::deque<std::wstring> files;
    std::vector<FileDialogCall> file_calls;
    std::vector<std::wstring> opened_unscripted;
    RecordingTarget frame;  // the manager's message target
};

}  // namespace manager_test

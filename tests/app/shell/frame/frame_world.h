// An installation tree written by the program's own start-up step (the shipped files), with
// the configuration loaded from it, the GUI on the off-screen platform, the event dispatcher
// running and message boxes recorded and answered. `open_main_frame` builds the application
// object with its document template and the main frame, as the start-up does after the login.
#pragma once

#include "app/config/color_scheme.h"
#include "app/config/config.h"
#include "app/shell/event_man.h"
#include "app/shell/frame/frame_manager.h"
#include "app/shell/frame/install_files.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/shell_dialogs.h"
#include "app/shell/frame/velmor_app.h"
#include "base/common/xpath.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "platform/winui/testing.h"
#include "tests/support/temp_folder.h"

#include <boost/serialization/singleton.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace frame_test {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

// Writes a file of the tree, making its folders.
inline void write_tree_file(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ::write_file(path, text);
}

// A layout of one plain view for each named file of the system pages folder: the test catalogues
// name pages whose layout files nothing else writes.
inline void write_plain_layouts(std::initializer_list<const char*> files)
{
    for (const char* file : files)
        write_tree_file(XPath::GetPagesPath() + "/" + file,
                        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PAGE><SPLITTER Rows=\"1\" Cols=\"1\">"
                        "<GRID Row=\"0\" Col=\"0\" ViewType=\"1\"><VIEW/></GRID></SPLITTER></PAGE>\n");
}

class frame_world : public ::testing::Test {
protected:
    void SetUp() override
    {
        qen::winui::testing::EnsureApplication();
        use_tree(tree.path());
        install_answers();
        single<CEventMan>().Start();
    }

    // The instance locks in the test's folder and message boxes recorded and answered; again
    // after a ResetHooks.
    void install_answers()
    {
        qen::winui::testing::SetLockFolder(std::filesystem::path(locks.path()).wstring());
        qen::winui::testing::AnswerMessageBoxes([this](const qen::winui::testing::MessageBoxCall& call) {
            boxes.push_back(call);
            return box_answer;
        });
    }

    void TearDown() override
    {
        close_all();
        velmor::SetLoginRunner({});
        qen::winui::testing::ResetHooks();
        qen::winui::testing::OnModalLoop({});
        single<CFrameManager>().Reset();
        // The dispatcher must not outlive the client's queue at the end of the process; the
        // client starts afresh in the next test.
        single<CEventMan>().Stop();
        NetApi::Stop();
        QuoApi::Uninitialize();
        // The login record of the installation saves itself as the process ends: forgotten with
        // the installation, it writes nothing beside the test executable.
        boost::serialization::singleton<CConfig>::get_mutable_instance().GetUserInfo().Clear();
        XPath::SetProgramFileSource(nullptr);
    }

    // Points the program at an installation folder, writes its shipped files and loads them.
    void use_tree(const std::string& root)
    {
        XPath::SetProgramFileSource([root] { return root + "/bin/velmor"; });
        std::filesystem::create_directories(root + "/bin");
        std::string failure;
        ASSERT_TRUE(velmor::PrepareInstallation(root, failure)) << failure;
        reload();
    }

    void reload()
    {
        single<CConfig>().Load();
    }

    // Replaces a shipped file of the system folder and reloads the configuration.
    void write_sys(const std::string& name, const std::string& text)
    {
        write_tree_file(XPath::GetSysPath(0) + "/" + name, text);
        reload();
    }

    CMainFrame* open_main_frame()
    {
        app = std::make_unique<CVelmorApp>();
        app->AddDocTemplate(new CSingleDocTemplate(128, RUNTIME_CLASS(CVelmorDoc), RUNTIME_CLASS(CMainFrame),
                                                   RUNTIME_CLASS(CVelmorView)));
        app->OnFileNew();
        auto* frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
        if (frame) single<CFrameManager>().SetMainFrame(frame);
        qen::winui::testing::Pump();
        return frame;
    }

    // Ends the program as its shut-down does, when the test started it with InitInstance.
    void shut_down()
    {
        if (!app) return;
        if (app->m_pMainWnd && app->m_pMainWnd->GetSafeHwnd()) app->m_pMainWnd->DestroyWindow();
        qen::winui::testing::Pump();
        app->ExitInstance();
        app.reset();
    }

    void close_all()
    {
        if (!app) return;
        for (int n = 0; n < CFrameManager::kMaxSubScreens; ++n)
            for (int i = 0; i < CFrameManager::kFramesPerScreen; ++i)
                if (CWnd* f = single<CFrameManager>().GetFrame(n, i); f && f->GetSafeHwnd()) f->DestroyWindow();
        if (app->m_pMainWnd && app->m_pMainWnd->GetSafeHwnd()) app->m_pMainWnd->DestroyWindow();
        qen::winui::testing::Pump();
        app.reset();
    }

    temp_folder tree, locks;
    std::unique_ptr<CVelmorApp> app;
    std::vector<qen::winui::testing::MessageBoxCall> boxes;
    int box_answer = IDOK;
};

}  // namespace frame_test

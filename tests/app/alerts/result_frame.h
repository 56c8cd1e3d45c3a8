// An owner frame that notes what a screening window posts to it ("command 4433", "block <name>")
// in arrival order, and result hooks that note the broadcasts and give the frame a screen index.
#pragma once

#include "app/alerts/result_block.h"
#include "app/shell/shell_messages.h"
#include "app/shell/xmessage.h"
#include "platform/winui/wnd.h"

#include <string>
#include <vector>

namespace screening_test {

class ResultFrame : public CWnd {
public:
    std::vector<std::string> posts;
    std::vector<block_info> broadcasts;
    std::vector<UINT> sentCommands;  // WM_COMMAND sent to it
    int screen = 3;

    bool Make()
    {
        if (CreateEx(0, nullptr, L"frame", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr) == FALSE) return false;
        GetResultFrameHooks().screenIndex = [this](CWnd* owner) { return owner == this ? screen : -1; };
        GetResultFrameHooks().broadcastBlock = [this](CWnd* owner, const block_info& block) {
            if (owner == this) broadcasts.push_back(block);
        };
        return true;
    }
    ~ResultFrame() override { GetResultFrameHooks() = ResultFrameHooks(); }

    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override
    {
        if (message == WM_COMMAND) {
            sentCommands.push_back(LOWORD(wp));
            return 0;
        }
        if (message != QEN_XWM_XMESSAGE) return CWnd::WindowProc(message, wp, lp);
        auto* msg = reinterpret_cast<XMessage*>(lp);
        if (const auto* c = msg->FindParam<XMsgParamULong>(); msg->GetCode() == 1 && c)
            posts.push_back("command " + std::to_string(c->GetValue()));
        if (const auto* b = msg->FindParam<XMsgParamBlock>(); msg->GetCode() == 14 && b)
            posts.push_back("block " + b->GetValue().name);
        msg->Release();
        return 1;
    }
};

}  // namespace screening_test

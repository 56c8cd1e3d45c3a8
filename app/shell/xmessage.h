// Messages between windows: a code, two tags and a list of named, typed parameters, carried as
// the lParam of QEN_XWM_XMESSAGE. A message is reference counted: its creator holds one
// reference, every window it is sent or posted to gets one, and the last release deletes it.
// A window that handles QEN_XWM_XMESSAGE releases the message after handling it; one that
// passes it on posts it with XMsgSender, which takes the reference for each new target.
#pragma once

#include "base/symbol_info.h"
#include "base/xdate.h"
#include "modules/block/block_info.h"
#include "platform/win/wintypes.h"
#include "quote/series/q_dividen.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CWnd;
class CView;

class XMsgParamBase {
public:
    explicit XMsgParamBase(std::string name) : m_name(std::move(name)) {}
    virtual ~XMsgParamBase() = default;
    virtual std::uint16_t GetType() const { return 0; }
    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
};

template <class T, std::uint16_t Tag>
class TMsgParam final : public XMsgParamBase {
public:
    static constexpr std::uint16_t kTag = Tag;
    TMsgParam(std::string name, T value) : XMsgParamBase(std::move(name)), m_value(std::move(value)) {}
    std::uint16_t GetType() const override { return Tag; }
    const T& GetValue() const { return m_value; }

private:
    T m_value;
};

using XMsgParamByte = TMsgParam<unsigned char, 2>;
using XMsgParamUShort = TMsgParam<unsigned short, 4>;
using XMsgParamInt = TMsgParam<int, 5>;
using XMsgParamULong = TMsgParam<unsigned long, 6>;
using XMsgParamDouble = TMsgParam<double, 10>;
using XMsgParamDate = TMsgParam<qen::xdate, 11>;
using XMsgParamDateTime = TMsgParam<qen::xdatetime, 13>;
using XMsgParamString = TMsgParam<std::string, 14>;  // code page 936
using XMsgParamSymbol = TMsgParam<symbol_info, 257>;
using XMsgParamBlock = TMsgParam<block_info, 259>;
using XMsgParamView = TMsgParam<CView*, 260>;
using XMsgParamDividenMode = TMsgParam<DividenMode, 261>;
using XMsgParamItemPair = TMsgParam<std::pair<unsigned short, unsigned short>, 262>;

class XMessage {
public:
    explicit XMessage(int code, int tag1 = 0, int tag2 = 0);
    XMessage(const XMessage&) = delete;
    XMessage& operator=(const XMessage&) = delete;

    int GetCode() const { return m_code; }
    int GetTag1() const { return m_tag1; }
    // The group id: 0 speaks to every group.
    int GetTag2() const { return m_tag2; }

    // A null parameter is ignored.
    void AddParam(std::shared_ptr<XMsgParamBase> param);
    // Null when the index is negative or not below the count.
    XMsgParamBase* GetParam(int index) const;
    int GetParamCount() const { return static_cast<int>(m_params.size()); }
    // The first parameter of the type P, null when there is none.
    template <class P>
    const P* FindParam() const {
        for (const auto& p : m_params)
            if (p->GetType() == P::kTag) return static_cast<const P*>(p.get());
        return nullptr;
    }
    // The parameter at the index when it is of the type P, else null.
    template <class P>
    const P* GetParamAs(int index) const {
        XMsgParamBase* p = GetParam(index);
        return p && p->GetType() == P::kTag ? static_cast<const P*>(p) : nullptr;
    }

    void AddRef();
    // Drops one reference; the last one deletes the message.
    void Release();

protected:
    // Only Release deletes a message.
    virtual ~XMessage();

private:
    int m_tag1;
    int m_tag2;
    int m_code;
    std::atomic<std::int32_t> m_refs{1};
    std::vector<std::shared_ptr<XMsgParamBase>> m_params;
};

// Builds messages with the sender's tags and delivers them to one window.
class XMsgSender {
public:
    explicit XMsgSender(CWnd* target, int tag1 = 0, int tag2 = 0) : m_target(target), m_tag1(tag1), m_tag2(tag2) {}

    // Take a reference for the target and deliver; 0 when the target has no window. A post
    // the window system refuses gives the reference back, so the message is never leaked.
    int Send(XMessage* msg) const;
    BOOL Post(XMessage* msg) const;

    BOOL PostCommand(unsigned long command_id) const;
    // A non-zero flag (bit 0: typed into the keyboard wizard) adds "KeyWizzard".
    BOOL PostSymbol(const symbol_info& symbol, unsigned char flag) const;
    // Window -1 is the main chart, 1 and up the sub-charts.
    BOOL PostTAFormula(const std::string& formula, int window) const;
    // Code 6: the ex-rights mode and its date.
    BOOL PostDividenMode(const DividenMode& mode) const;
    // Code 7 delivered at once (the target has handled it on return); the window as above.
    int SendTAFormula(const std::string& formula, int window) const;
    BOOL PostRefresh() const;
    BOOL PostTemplatesChanged() const;
    BOOL PostHistoryType(unsigned short history_type) const;
    BOOL PostForce(unsigned char force) const;
    BOOL PostBlock(const block_info& block) const;
    BOOL PostFormulaChanged(const std::string& formula) const;
    // The scatter axes, X item first.
    BOOL PostStar(const std::pair<unsigned short, unsigned short>& items) const;
    // Code 25: the drawings of a symbol, period and formula changed.
    BOOL PostShowStudy(const symbol_info& symbol, unsigned short period, const std::string& formula) const;

private:
    // Posts a new message of the code with the parameters and drops the builder's reference.
    BOOL PostNew(int code, std::vector<std::shared_ptr<XMsgParamBase>> params) const;
    bool HasWindow() const;

    CWnd* m_target;
    int m_tag1;
    int m_tag2;
};

// The stock markets: 1, 2, 3, 4 and 10 (only the low byte counts).
bool IsStockMarket(unsigned int market);

#include "app/blocks/combo_task.h"

#include "app/blocks/combo_blocks.h"
#include "app/blocks/combo_shell_hooks.h"
#include "app/blocks/combo_symbol.h"
#include "base/clock.h"
#include "base/common/xstr.h"
#include "base/faultlog.h"
#include "data/xbidata.h"
#include "platform/winui/winuser.h"

#include <boost/serialization/singleton.hpp>

#include <memory>
#include <system_error>

namespace {

std::string gbk(const char* utf8) { return XStr::UTF82GBK(utf8); }

// The lines that wait are sent on at most this long after the first of them: a build of
// thousands of days would otherwise wait for the window once per day, and the window draws its
// log again only a few times a second.
constexpr auto kLineBatch = std::chrono::milliseconds(100);

// Hands the builder's progress lines to the task's outlet, in order; a long build sends them on
// every 100 ms.
class ComboTaskSink : public XBISink {
public:
    explicit ComboTaskSink(CComboSymbolTask* task) : m_task(task) {}
    void OnMessage(const std::string& text) override
    {
        const auto now = qen::clock::mono_now();
        if (!m_task->HasUnsentLines()) m_since = now;
        m_task->Say(text);
        if (now - m_since >= kLineBatch) m_task->SendUnsentLines();
    }
    void OnFinished() override {}

private:
    CComboSymbolTask* m_task;
    qen::clock::mono_point m_since{};
};

std::unique_ptr<XBIData> make_builder(int method, XBISink* sink)
{
    switch (method) {
    case 0: return std::make_unique<XBIAverageData>(sink);
    case 1: return std::make_unique<XBITunoverVolData>(sink);
    case 2: return std::make_unique<XBITotalShareData>(sink);
    default: return nullptr;
    }
}

}  // namespace

UINT ComboNotifyMessage()
{
    static const UINT message = ::RegisterWindowMessage(L"ComboSymbolTask_NOTIFY_MESSAGE");
    return message;
}

CComboSymbolTask& TheComboTask()
{
    return boost::serialization::singleton<CComboSymbolTask>::get_mutable_instance();
}

CComboSymbolTask::~CComboSymbolTask()
{
    // At process end the GUI layer may be gone already: wait without serving sends (the worker
    // sends nothing once stopping). A worker inside a long build still uses this object and the
    // stores it writes, so it is waited for however long the build takes; only the wait is told.
    if (!m_worker.joinable()) return;
    RequestStop();
    const auto since = qen::clock::mono_now();
    bool told = false;
    while (!m_finished) {
        if (!told && qen::clock::mono_now() - since >= std::chrono::seconds(5)) {
            qen::log::fault("the composite calculation is still inside a build at its end; waiting for it");
            told = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m_worker.join();
}

void CComboSymbolTask::RequestStop()
{
    {
        std::lock_guard hold(m_wakeMutex);
        m_stop = true;
    }
    m_wake.notify_all();
}

bool CComboSymbolTask::AddTask(const ComboTask& task)
{
    {
        qen::lock::scoped_lock hold(m_lock);
        m_tasks.push_back(task);
    }
    // A worker polling the empty queue takes the task now rather than at its next poll. Taking
    // the wake mutex orders this against its look at the queue: the notice is never lost.
    { std::lock_guard wake(m_wakeMutex); }
    m_wake.notify_all();
    return true;
}

bool CComboSymbolTask::HasTasks()
{
    qen::lock::scoped_lock hold(m_lock);
    return !m_tasks.empty();
}

bool CComboSymbolTask::PopTask(ComboTask& task)
{
    qen::lock::scoped_lock hold(m_lock);
    if (m_tasks.empty()) return false;
    task = std::move(m_tasks.front());
    m_tasks.pop_front();
    return true;
}

void CComboSymbolTask::ClearTasks()
{
    ComboTask dropped;
    while (PopTask(dropped)) {
    }
}

bool CComboSymbolTask::IsRunning() const { return m_worker.joinable() && !m_finished; }

bool CComboSymbolTask::EnsureThread() { return IsRunning() || StartThread(); }

bool CComboSymbolTask::StartThread()
{
    if (m_worker.joinable()) m_worker.join();  // it has ended
    m_stop = false;
    m_finished = false;
    try {
        m_worker = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        m_finished = true;
        Notify(kNotifyText, gbk("起动失败!"));
        return false;
    }
    return true;
}

bool CComboSymbolTask::Stop(std::chrono::milliseconds bound)
{
    if (!m_worker.joinable()) return true;
    RequestStop();
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!m_finished && std::chrono::steady_clock::now() < deadline) {
        // Delivers a send the worker may be waiting in (on the GUI thread; elsewhere nothing).
        MSG ignored;
        ::PeekMessage(&ignored, nullptr, 0, 0, PM_NOREMOVE);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!m_finished) return false;
    m_worker.join();
    return true;
}

void CComboSymbolTask::SetNotifyWindow(HWND window) { m_window = window; }

void CComboSymbolTask::Notify(WPARAM code, const std::string& text)
{
    const HWND window = m_window;
    // While stopping, the window may be closing and its thread waiting for this one.
    if (m_stop || !window || !::IsWindow(window)) return;
    ComboTaskNotify record;
    if (code == kNotifyText) record.text = text;
    ::SendMessage(window, ComboNotifyMessage(), code, reinterpret_cast<LPARAM>(&record));
}

void CComboSymbolTask::Say(const std::string& line)
{
    if (!m_unsent.empty()) m_unsent += "\r\n";
    m_unsent += line;
}

void CComboSymbolTask::SendUnsentLines()
{
    if (m_unsent.empty()) return;
    Notify(kNotifyText, m_unsent);
    m_unsent.clear();
}

void CComboSymbolTask::Run()
{
    m_unsent.clear();  // a stopped worker may have left some
    while (!m_stop) {
        ComboTask task;
        if (PopTask(task)) {
            CalcTask(task);
            if (!HasTasks()) SendUnsentLines();
            continue;
        }
        std::unique_lock hold(m_wakeMutex);
        m_wake.wait_for(hold, std::chrono::milliseconds(500), [this] { return m_stop.load() || HasTasks(); });
    }
    m_finished = true;
}

bool CComboSymbolTask::CalcTask(const ComboTask& task)
{
    const auto fail = [this](const char* line) {
        Say(gbk(line));
        return false;
    };
    auto sink = std::make_shared<ComboTaskSink>(this);
    // Sent at once, with what the previous task left: the window knows which composite runs.
    Say(gbk("开始计算:") + task.block.name);
    SendUnsentLines();
    std::shared_ptr<XBIData> builder = make_builder(task.method, sink.get());
    if (!builder) return fail("未定义算法");
    std::vector<symbol_info> members;
    if (!GetComboMembers(task.block.name, members) || members.empty()) return fail("无成份股, 无法计算");
    if (!builder->Initialize(task.begin, members)) return fail("初始化计算对象失败");
    if (!builder->Calculate()) return fail("计算失败");
    qen::rs::recordset bars;
    if (!builder->GetResult(bars)) return fail("取计算结果失败");
    if (!TheComboSymbols().SetData(task.block, bars)) return fail("保存计算结果失败");
    Say(task.block.name + gbk(" 完成(K线记录数:") + std::to_string(bars.get_reccount()) + ")");
    if (const auto& broadcast = GetComboShellHooks().broadcastBlock) broadcast(task.block);
    return true;
}

bool CalcComboSymbols(const std::vector<block_info>& blocks, HWND window)
{
    CComboSymbolTask& task = TheComboTask();
    if (task.IsRunning())
        task.ClearTasks();
    else if (!task.EnsureThread())
        return false;
    task.SetNotifyWindow(window);
    std::vector<block_info> queued = blocks;
    if (queued.empty() && !GetComboBlockList(queued)) return false;
    for (const block_info& block : queued) {
        ComboTask t{block, {}, 0};
        GetComboBeginDate(block.name, t.begin);
        GetComboMethod(block.name, t.method);
        task.AddTask(t);
    }
    return true;
}

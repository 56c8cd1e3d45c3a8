/*
 * Runs the account client's web tasks against a loopback server in the test process and compares
 * three things: what the server recorded, what the queued event says, and what is left in the
 * queue. The fixture's helpers fill a task's fields, run it on the calling thread and pop the next
 * event. That queue is shared by the whole process, so an event left unread would be taken for the
 * answer of the next task; this is why several tests end by checking that it is empty. Reply
 * parsing and the order of the task queue are tested without a server.
 */
#include "app/account/reply_text.h"
#include "app/account/task_proc.h"
#include "app/account/web_tasks.h"
#include "tests/app/account/web_world.h"

#include <gtest/gtest.h>

using namespace account_test;
using web_server::fault;

namespace {

class WebTasks : public web_world {
protected:
    // Null comes back when no event arrives within 30 seconds or when the next one has another
    // type, so callers assert the pointer before they read its fields.
    std::shared_ptr<app_evt_check_code> check_code(const std::string& path, const std::string& phone,
                                                   const std::string& tag = "")
    {
        CUrlPhoneCheck task;
        task.m_url = url(path);
        task.m_phone = phone;
        task.m_tag = tag;
        task.Run(abort);
        return next_event<app_evt_check_code>();
    }

    // The name is fixed because no test looks at it. Phone and password come back in the event, on
    // failure too, and the tests compare them with what was passed here.
    std::shared_ptr<app_evt_phone_register> register_phone(const std::string& phone, const std::string& pass,
                                                           const std::string& code)
    {
        CUrlRegPhone task;
        task.m_url = url("/REGPHONE");
        task.m_phone = phone;
        task.m_name = "Li Lei";
        task.m_password = pass;
        task.m_code = code;
        task.Run(abort);
        return next_event<app_evt_phone_register>();
    }

    // Stays false in these tests, so a task run directly ends by its reply or its time limit and
    // not by cancellation.
    std::atomic<bool> abort{false};
};

TEST(ReplyText, EscapesAndMessages)
{
    // The registration example: two escapes, a blank and digits; the blank is dropped.
    EXPECT_EQ(DecodeUnicodeEscapes("\\u4f60\\u597d 123"), u"\u4f60\u597d123");
    // Nothing is read past the end: a short escape at the end drops its 'u', its digits stay.
    EXPECT_EQ(DecodeUnicodeEscapes("7\\u4f"), u"74");
    // With no digits after it the escape leaves nothing behind, neither the backslash nor the 'u'.
    EXPECT_EQ(DecodeUnicodeEscapes("\\u"), u"");
    // "zz12" is not four hex digits, so no character is decoded; of the text only the digits 1 and
    // 2 remain.
    EXPECT_EQ(DecodeUnicodeEscapes("\\uzz12"), u"12");

    struct Case {
        const char* reply;
        const char* key;
        const char* message;  // UTF-8
    };
    // The raw strings keep each escape as a backslash, a 'u' and four digits, so the decoding is
    // done by ReplyMessage and not by the compiler. The expected messages are plain UTF-8 and pass
    // through gbk() before the comparison.
    const Case cases[] = {
        {R"({"val":0,"content":"\u4f60\u597d 123"})", "content", "你好123"},
        {R"({"val":0,"status":"\u5bc6\u7801"})", "status", "密码"},
        {R"({"val":0,"content":"\u4f60"})", "status", ""},   // no such key
        {R"({"val":0,"content":"\u4f60"  })", "content", ""},  // no closing quote-brace
        {R"({"a":"b"},"content":"\u4f60"})", "content", ""},   // the end lies before the key
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplyMessage(c.reply, c.key), gbk(c.message)) << c.reply;

    // An empty pair of quotes adds no entry, so three quoted strings give two codes.
    EXPECT_EQ(QuotedStrings(R"(["600000","000001",""])"), (std::vector<std::string>{"600000", "000001"}));
    // The last quote is never closed, so the "b" behind it is dropped while the complete strings
    // before it stay.
    EXPECT_EQ(QuotedStrings(R"({"a":"1","b)"), (std::vector<std::string>{"a", "1"}));
}

TEST_F(WebTasks, CodeRequestAnswersForEveryKindOfReply)
{
    auto sent = check_code("/PHONECHECK", "13800138000");
    ASSERT_TRUE(sent);
    EXPECT_TRUE(sent->sent);
    EXPECT_EQ(sent->message, gbk("已发送验证码"));
    // Asks the server's own records, so that a cheerful event without a code behind it would not
    // pass.
    EXPECT_TRUE(server->accounts().code_for("13800138000"));

    // "12" is too short for a phone number: the transfer itself works, but the answer is a
    // refusal. The tag must come back so that the receiver can tell which request was refused.
    auto refused = check_code("/GETPASSCHECK", "12", "passphonecode");
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->sent);
    EXPECT_EQ(refused->tag, "passphonecode");
    EXPECT_EQ(refused->message, gbk("手机号码格式错误"));

    // One second keeps the stalled case short. The limits are shared by the process; TearDown puts
    // the saved ones back.
    DefaultTransferLimits().total_seconds = 1;
    // Three different transfer failures share the time-out message; a reply that arrives but is
    // not JSON has its own.
    const struct {
        fault f;
        const char* message;
    } faults[] = {
        {fault::empty, "请求超时"},
        {fault::not_found, "请求超时"},
        {fault::stall, "请求超时"},
        {fault::not_json, "获取验证码接口异常"},
    };
    for (const auto& c : faults) {
        server->set_fault("/PHONECHECK", c.f);
        auto evt = check_code("/PHONECHECK", "13800138000");
        ASSERT_TRUE(evt);
        EXPECT_FALSE(evt->sent);
        EXPECT_EQ(evt->message, gbk(c.message)) << static_cast<int>(c.f);
    }
    // Each run above had one event taken from the queue, so an empty queue here means that no run
    // pushed a second one.
    EXPECT_TRUE(queue_empty());
}

TEST_F(WebTasks, RegistrationAndResetUseTheServersCode)
{
    check_code("/PHONECHECK", "13900000001");
    // Takes the code from the server's records in place of a text message. value() throws when
    // none was issued, which fails the test at this point.
    const std::string code = server->accounts().code_for("13900000001").value();

    // The same code is used successfully right after this, so a wrong attempt must not use up the
    // code that was issued.
    auto wrong = register_phone("13900000001", "pw1", "000000");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->result, 0);
    EXPECT_EQ(wrong->message, gbk("验证码错误"));

    auto done = register_phone("13900000001", "pw 1&x", code);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->result, 1);
    EXPECT_EQ(done->message, gbk("注册成功"));
    EXPECT_EQ(done->phone, "13900000001");
    EXPECT_EQ(done->password, "pw 1&x");
    // The form survives blanks and ampersands in the values.
    EXPECT_TRUE(server->accounts().check_user("13900000001", "pw 1&x"));

    // The reset needs the account registered above and a fresh code. The result is ignored here,
    // but the helper still has to pop the event, or next_event below would meet it first and
    // return null.
    check_code("/GETPASSCHECK", "13900000001", "passphonecode");
    CUrlGetPass reset;
    reset.m_url = url("/PASSWORD");
    reset.m_phone = "13900000001";
    reset.m_password = reset.m_password2 = "new";
    reset.m_code = server->accounts().code_for("13900000001").value();
    reset.Run(abort);
    auto evt = next_event<app_evt_get_pass>();
    ASSERT_TRUE(evt);
    EXPECT_EQ(evt->result, 1);
    EXPECT_EQ(evt->message, gbk("密码修改成功"));
    EXPECT_TRUE(server->accounts().check_user("13900000001", "new"));

    // Result -1 marks a failed exchange, apart from the 0 of a server that answered and refused.
    const struct {
        fault f;
        int result;
        const char* message;
    } faults[] = {{fault::empty, -1, "请求超时"}, {fault::not_json, -1, "注册接口异常"}};
    for (const auto& c : faults) {
        server->set_fault("/REGPHONE", c.f);
        auto failed = register_phone("13900000002", "pw", "1");
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->result, c.result);
        EXPECT_EQ(failed->message, gbk(c.message));
        EXPECT_EQ(failed->password, "pw");
    }
}

TEST_F(WebTasks, PoolsSkipEmptyCodesAndReportFailedTransfers)
{
    // The blank third code is served on purpose: the event must list the other two and still
    // report success.
    server->set_selection({"600000", "000001", ""});
    CUrlSymbolPool pool;
    pool.m_url = url("/SELECTION");
    pool.Run(abort);
    auto evt = next_event<app_evt_symbol_pool>();
    ASSERT_TRUE(evt);
    EXPECT_EQ(evt->result, 1);
    EXPECT_EQ(evt->codes, (std::vector<std::string>{"600000", "000001"}));

    server->set_fault("/INDUSTRYGIANT", fault::not_found);
    CUrlIndustryPool giants;
    giants.m_url = url("/INDUSTRYGIANT");
    giants.Run(abort);
    auto failed = next_event<app_evt_industry_pool>();
    ASSERT_TRUE(failed);
    // A pool that could not be fetched reports 0, where a failed registration reports -1.
    EXPECT_EQ(failed->result, 0);
    EXPECT_EQ(failed->message, gbk("获取行业龙头接口异常"));
    EXPECT_TRUE(failed->codes.empty());
    // No log file is opened in the working directory.
    EXPECT_FALSE(std::filesystem::exists("curl_debug.log"));
}

TEST_F(WebTasks, DownloadReplacesTheTargetOnlyWhenComplete)
{
    temp_folder local;
    const std::string target = local / "loginbk.png";
    const std::string temp = local / "loginbk.tmp.png";
    write_file(target, "old picture");

    // The picture is not in the server's folder yet, so the first run meets a 404 and has to leave
    // the old target as it was.
    CUrlDownloadFile missing;
    missing.m_url = url("/LOGINIMG/loginbk2.png");
    missing.m_target = target;
    missing.m_temp = temp;
    missing.Run(abort);
    EXPECT_EQ(read_file(target), "old picture");

    // The same task object runs a second time once the file exists, so its fields must survive a
    // failed run.
    write_file(files / "LOGINIMG/loginbk2.png", "new picture");
    missing.Run(abort);
    // Had the failed run pushed an event, this would pop that one and the check for an empty queue
    // below would find the second.
    auto evt = next_event<app_evt_download_file>();
    ASSERT_TRUE(evt);
    EXPECT_EQ(evt->path, target);
    EXPECT_EQ(read_file(target), "new picture");
    EXPECT_FALSE(std::filesystem::exists(temp));
    EXPECT_TRUE(queue_empty());  // the 404 pushed nothing
}

// Records the order the tasks ran in.
struct Marker : CTaskBase {
    // The log is held by reference and must outlive the task. It has no lock, which suits a
    // CTaskProc that is not started: the test calls RunOne itself.
    Marker(std::vector<int>& log, int id) : log(log), id(id) {}
    void Run(const std::atomic<bool>&) override { log.push_back(id); }
    std::vector<int>& log;
    int id;
};

TEST(TaskProc, RunsOneTaskPerTurnInQueueOrder)
{
    CTaskProc proc;
    std::vector<int> log;
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(proc.AddTask(std::make_shared<Marker>(log, i)));
    EXPECT_FALSE(proc.AddTask(nullptr));
    proc.RunOne();
    EXPECT_EQ(log, (std::vector<int>{1}));
    proc.RunOne();
    proc.RunOne();
    proc.RunOne();  // nothing left: nothing happens
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
}

TEST_F(WebTasks, WorkerRunsQueuedTasksAndStopDropsTheRest)
{
    CTaskProc proc;
    ASSERT_TRUE(proc.Start());
    auto first = std::make_shared<CUrlSymbolPool>();
    first->m_url = url("/SELECTION");
    proc.AddTask(first);
    // Waiting here makes sure the first request is finished, which accounts for the single hit on
    // /SELECTION expected at the end.
    ASSERT_TRUE(next_event<app_evt_symbol_pool>());

    // A stalled request is cut short by the stop, not by its time-out; the tasks behind it never run.
    DefaultTransferLimits().total_seconds = 600;
    server->set_fault("/PHONECHECK", fault::stall);
    auto stalled = std::make_shared<CUrlPhoneCheck>();
    stalled->m_url = url("/PHONECHECK");
    stalled->m_phone = "13800138000";
    proc.AddTask(stalled);
    // The same pool task is queued three times; if one of these ran, the hit count of /SELECTION
    // would rise above 1.
    for (int i = 0; i < 3; ++i)
        proc.AddTask(first);
    // Stop must come after the request has reached the server. Stopped earlier, the task could be
    // dropped unrun and there would be no event to check.
    ASSERT_TRUE(within_30s([&] { return server->hits("/PHONECHECK") == 1; }));
    proc.Stop();
    std::shared_ptr<qen::evt::evtbase> evt;
    // Pops directly because next_event would wait up to 30 seconds and so hide an event that
    // arrives after Stop has returned.
    ASSERT_TRUE(DmcApi::PopEvent(evt));  // already there when Stop returned
    auto check = std::dynamic_pointer_cast<app_evt_check_code>(evt);
    ASSERT_TRUE(check);
    EXPECT_FALSE(check->sent);
    EXPECT_EQ(proc.QueuedCount(), 0u);
    EXPECT_TRUE(queue_empty());
    EXPECT_EQ(server->hits("/SELECTION"), 1);
}

}  // namespace

// The condition box over a catalogue of the test's own: the signal box's entries and their
// numbers, what OK makes of the choices, the time window's pickers, and an empty catalogue.
#include "app/alerts/staring_con_dlg.h"
#include "app/config/signo_config.h"
#include "base/common/text_codec.h"
#include "base/common/xpath.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/stdctrls.h"
#include "platform/winui/testing.h"
#include "tests/support/temp_folder.h"

#include <boost/serialization/singleton.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

using namespace qen::winui::testing;

class StaringConBox : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApplication(); }

    // The root is captured by value, so the source does not refer back to the fixture. It is set
    // for each test because each has its own folder.
    void SetUp() override { XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; }); }

    void TearDown() override
    {
        // The hooks hold lambdas that refer to locals of the test, so they must not outlive it.
        ResetHooks();
        XPath::SetProgramFileSource(nullptr);
    }

    // The catalogue the box offers: 动力 / 12 first, then 分型笔 / 底.
    void Catalogue(const std::string& items)
    {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before Load() reads it.
        std::ofstream(XPath::CombinePath(XPath::GetSysPath(0), "SigNo.xml"))
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?><SIGNO_V1><ITEMS>" << items
            << "</ITEMS><HIS_TYPE><HIS_T H=\"101\" C=\"1\"/></HIS_TYPE></SIGNO_V1>";
        CSigNoConfig& config = boost::serialization::singleton<CSigNoConfig>::get_mutable_instance();
        // The configuration is one object for the whole process. Assigning a fresh one drops the
        // items of an earlier catalogue, which the change to an empty catalogue within one test
        // needs.
        config = CSigNoConfig();
        config.Load();
    }

    // Runs the box; `drive` acts on it before OK is pressed. An OK that is to be refused leaves
    // the box open, and it is cancelled then.
    INT_PTR Run(CStaringConDlg& box, const std::function<void(CStaringConDlg&)>& drive, bool refused = false)
    {
        // DoModal blocks, so the driving code must be in place before the call. SendMessage
        // returns only once OK is handled, so the cancel that follows a refused OK meets a box
        // that is still open.
        OnModalLoop([&](CWnd*) {
            drive(box);
            box.SendMessage(WM_COMMAND, IDOK, 0);
            if (refused) box.SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        const INT_PTR answer = box.DoModal();
        // The hook refers to this call's parameters and must be cleared before they go.
        OnModalLoop({});
        return answer;
    }

    static void Pick(CDateTimeCtrl& picker, WORD hour, WORD minute)
    {
        SYSTEMTIME t{};
        // Reads the current value first so that the date part stays valid and only the time
        // changes.
        picker.GetTime(&t);
        t.wHour = hour;
        t.wMinute = minute;
        t.wSecond = 17;  // dropped: a window goes by hour and minute
        picker.SetTime(&t);
    }

    temp_folder tree;
};

// The list follows the file and not the SIGID, so index 0 is signal 3 / 12. The value 32769 is
// just past the signed 16-bit limit of 32767; narrowed to that width it would come back as -32767.
const char* const kTwoSignals = "<ITEM SIGID=\"3\" SIGNAL=\"12\" S=\"x\" N=\"y\" C=\"1\"/>"
                                "<ITEM SIGID=\"1\" SIGNAL=\"32769\" S=\"b\" N=\"f\" C=\"1\"/>";

TEST_F(StaringConBox, OkMakesOneConditionOfTheChoices)
{
    Catalogue(kTwoSignals);
    // Conditions hold their texts in GBK, so the expected names are converted before comparing.
    const std::string power = qen::text::wide_to_gbk(L"动力"), stroke = qen::text::wide_to_gbk(L"分型笔"),
                      bottom = qen::text::wide_to_gbk(L"底");
    const struct {
        const char* what;
        std::function<void(CStaringConDlg&)> drive;
        uint16_t sigId;
        int32_t signal;
        // An empty N means that the case does not check it.
        std::string S, N;
        uint16_t hisType;
        int32_t checkTime;
        // Times are decimal HHMMSS: 09:45 is 9 * 10000 + 45 * 100 = 94500, and the 17 seconds set
        // by Pick must not appear. Both are 0 when the window is off.
        uint32_t begin, end;
    } cases[] = {
        {"at once", [](CStaringConDlg&) {}, 3, 12, power, "", 4, 0, 0, 0},
        {"second signal, day, 09:45-11:30",
         [](CStaringConDlg& box) {
             box.GetSignalBox().SetCurSel(1);
             // Index 4 is 日 in the list checked below, and it gives history type 101.
             box.GetPeriodBox().SetCurSel(4);
             CButton* use = static_cast<CButton*>(box.GetDlgItem(CStaringConDlg::kUseWindow));
             CRect r;
             use->GetClientRect(&r);
             // A real click near the left edge at mid-height, where the check mark is.
             Click(use, CPoint(6, r.CenterPoint().y));
             Pick(box.GetBeginPicker(), 9, 45);
             Pick(box.GetEndPicker(), 11, 30);
         },
         1, 32769, stroke, bottom, 101, 1, 94500, 113000},
        {"window end before its begin is kept",
         [](CStaringConDlg& box) {
             // Sets the mark without a click. The end, 100500, is then earlier than the begin,
             // 140000, and both are expected back unswapped.
             box.CheckDlgButton(CStaringConDlg::kUseWindow, BST_CHECKED);
             Pick(box.GetBeginPicker(), 14, 0);
             Pick(box.GetEndPicker(), 10, 5);
         },
         3, 12, power, "", 4, 1, 140000, 100500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CStaringConDlg box(nullptr);
        bool pickersOff = false;
        std::vector<std::wstring> periods;
        DWORD_PTR firstData = 0;
        ASSERT_EQ(Run(box,
                      [&](CStaringConDlg& b) {
                          // Read before the case acts, to catch the state at opening, and inside
                          // the modal loop, since the controls exist only while the box is open.
                          pickersOff = !b.GetBeginPicker().IsWindowEnabled() && !b.GetEndPicker().IsWindowEnabled();
                          firstData = b.GetSignalBox().GetItemData(0);
                          for (int i = 0; i < b.GetPeriodBox().GetCount(); ++i) {
                              CString text;
                              b.GetPeriodBox().GetLBText(i, text);
                              periods.push_back(text.GetString());
                          }
                          c.drive(b);
                      }),
                  IDOK);
        EXPECT_TRUE(pickersOff) << "the window starts off";
        // The item data packs both numbers of the signal: 3 * 100000 + 12 = 300012.
        EXPECT_EQ(firstData, 300012u);
        EXPECT_EQ(periods, (std::vector<std::wstring>{L"5分钟", L"15分钟", L"30分钟", L"60分钟", L"日", L"周"}));
        // Has to hold before front() may be used.
        ASSERT_EQ(box.GetConditions().size(), 1u);
        const StaringFilterCondition& got = box.GetConditions().front();
        EXPECT_EQ(got.SigID, c.sigId);
        EXPECT_EQ(got.Signal, c.signal);
        EXPECT_EQ(got.S, c.S);
        if (!c.N.empty()) EXPECT_EQ(got.N, c.N);
        EXPECT_EQ(got.HisType, c.hisType);
        EXPECT_EQ(got.Enable, 1);
        EXPECT_EQ(got.CheckTime, c.checkTime);
        EXPECT_EQ(got.BeginTime.get_time(), c.begin);
        EXPECT_EQ(got.EndTime.get_time(), c.end);
    }
}

TEST_F(StaringConBox, TheWindowBoxSwitchesThePickersAndAnEmptyCatalogueRefusesOk)
{
    Catalogue(kTwoSignals);
    {
        CStaringConDlg box(nullptr);
        // Both start at the failing value, so the test cannot pass if the driving code never runs.
        bool on = false, off = true;
        Run(box, [&](CStaringConDlg& b) {
            CWnd* use = b.GetDlgItem(CStaringConDlg::kUseWindow);
            CRect r;
            use->GetClientRect(&r);
            Click(use, CPoint(6, r.CenterPoint().y));
            on = b.GetBeginPicker().IsWindowEnabled() && b.GetEndPicker().IsWindowEnabled();
            Click(use, CPoint(6, r.CenterPoint().y));
            // Joined with "or", so one picker left enabled is enough to fail.
            off = b.GetBeginPicker().IsWindowEnabled() || b.GetEndPicker().IsWindowEnabled();
        });
        EXPECT_TRUE(on);
        EXPECT_FALSE(off);
        // OK goes by the final state of the box: switched on and off again, no time window is set.
        EXPECT_EQ(box.GetConditions().front().CheckTime, 0);
    }
    Catalogue("");
    std::vector<std::wstring> said;
    // Must be installed before the box runs, because the refusal message appears while OK is being
    // handled.
    AnswerMessageBoxes([&](const MessageBoxCall& call) {
        said.push_back(call.text);
        return IDOK;
    });
    CStaringConDlg box(nullptr);
    // With nothing to select, OK is refused and the box stays open, so the answer comes from the
    // cancel that Run sends afterwards.
    EXPECT_EQ(Run(box, [](CStaringConDlg&) {}, true), IDCANCEL);
    // Exactly one message: the refusal speaks once and the cancel adds nothing.
    EXPECT_EQ(said, (std::vector<std::wstring>{L"请选择指标"}));
    EXPECT_TRUE(box.GetConditions().empty());
}

}  // namespace

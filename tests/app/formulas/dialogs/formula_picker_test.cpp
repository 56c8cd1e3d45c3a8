/*
 * Checks the dialog in which a formula is picked: its title, tree and period box in each mode, and
 * the name and period it returns. Open registers a step that notes the controls while the dialog
 * is up, lets the test select something and presses OK; the chosen values are read from the dialog
 * object after DoModal. The last test covers IsSettlementMarket on its own.
 */
#include "app/formulas/dialogs/select_study_dlg.h"
#include "manager_world.h"

namespace manager_test {
namespace {

class FormulaPicker : public ManagerWorld {
public:
    struct Shown {
        std::wstring title;
        std::vector<std::wstring> roots;
        std::vector<std::wstring> leaves;  // every formula item, in tree order
        bool period_box_visible = false;
        std::wstring period;
    };
    // Opens the picker in `mode`, notes what it shows, lets `act` choose, and presses OK.
    Shown Open(int mode, const std::function<void(CSelectStudyDlg&)>& act = {}, std::wstring* name = nullptr,
               unsigned short* cycle = nullptr)
    {
        Shown shown;
        // The step refers to locals of Open, which is sound because it runs inside the DoModal
        // call below.
        Then<CSelectStudyDlg>([&](CSelectStudyDlg& d) {
            shown.title = Text(&d);
            CTreeCtrl& tree = d.GetTree();
            shown.roots = Children(tree, nullptr);
            // Only the children of each root are collected, so the list relies on formulas hanging
            // exactly one level below the roots.
            for (HTREEITEM r = tree.GetRootItem(); r; r = tree.GetNextSiblingItem(r))
                for (const std::wstring& leaf : Children(tree, r)) shown.leaves.push_back(leaf);
            shown.period_box_visible = d.GetPeriodBox().IsWindowVisible();
            CString period;
            d.GetPeriodBox().GetLBText(d.GetPeriodBox().GetCurSel(), period);
            shown.period = period.GetString();
            // `act` comes after the notes, so Shown describes the dialog as it opened and not what
            // the test selected.
            if (act) act(d);
            Press(&d, IDOK);
        });
        CSelectStudyDlg dlg(mode);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        if (name) *name = dlg.GetStudyName();
        if (cycle) *cycle = dlg.GetCycle();
        return shown;
    }
};

TEST_F(FormulaPicker, EachModeOffersItsFormulasUnderItsTitle)
{
    const std::pair<const char*, uint32_t> formulas[] = {{"M1", kStudyMainChart}, {"S2", kStudySubChart},
                                                         {"C40", kStudyColorKLine}, {"Q80", kStudyTrade},
                                                         {"T200", kStudyTagText}, {"X400", kStudyDrawMatrix}};
    // All six share one path and differ only in their flag, so the modes must filter by flag and
    // not by type path.
    for (const auto& [name, flag] : formulas) Add(name, kStudyUser | flag, "技术指标/趋势型", "d");
    struct Case {
        int mode;
        std::wstring title;
        std::vector<std::wstring> leaves;
    };
    const Case cases[] = {
        {0, L"选择主图指标", {L"M1 d"}},
        {1, L"选择副图指标", {L"S2 d"}},
        {2, L"选择五彩K线指标", {L"C40 d"}},
        {3, L"选择量化指标", {L"Q80 d"}},
        {4, L"选择跨周期标注指标", {L"T200 d"}},
        {5, L"选择个股矩阵指标", {L"X400 d"}},
        {9, L"选择指标", {L"M1 d", L"S2 d", L"C40 d", L"Q80 d", L"T200 d", L"X400 d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const Shown shown = Open(c.mode);
        EXPECT_EQ(shown.title, c.title);
        EXPECT_EQ(shown.leaves, c.leaves);
        EXPECT_EQ(shown.period_box_visible, c.mode == 4);
    }
    EXPECT_EQ(Open(2).roots, std::vector<std::wstring>{L"五彩K线指标"});
}

TEST_F(FormulaPicker, FullTreePlacesFormulasByTheGroupOfTheirPath)
{
    Add("TREND", kStudySystem | kStudyMainChart, "技术指标/趋势型", "趋势");
    // BARE names a group without a type, LEAD has an empty type and ALIEN a group of another type.
    // None of them fits a group of this tree, so all three land in "其他".
    Add("BARE", kStudyUser, "趋势型");
    Add("LEAD", kStudyUser, "/趋势型");
    Add("ALIEN", kStudyUser, "条件选股指标/指标条件");
    std::wstring chosen_name;
    Open(9, [&](CSelectStudyDlg& d) {
        CTreeCtrl& tree = d.GetTree();
        EXPECT_EQ(Children(tree, Item(tree, {L"趋势型"})), std::vector<std::wstring>{L"TREND 趋势(系统)"});
        EXPECT_EQ(Children(tree, Item(tree, {L"其他"})), (std::vector<std::wstring>{L"BARE ", L"LEAD ", L"ALIEN "}));
        tree.SelectItem(Item(tree, {L"趋势型", L"TREND 趋势(系统)"}));
    }, &chosen_name);
    // The name comes back without the description and the "(系统)" mark that the label carries.
    EXPECT_EQ(chosen_name, L"TREND");
}

TEST_F(FormulaPicker, TaggingModeReturnsThePeriodAndACategoryGivesNoName)
{
    Add("T200", kStudyUser | kStudyTagText, "技术指标/其他");
    std::wstring name;
    unsigned short cycle = 0;
    Shown shown = Open(4, [](CSelectStudyDlg& d) { d.GetTree().SelectItem(Item(d.GetTree(), {L"标注指标", L"T200 "})); },
                       &name, &cycle);
    EXPECT_EQ(shown.period, L"5分钟");
    EXPECT_EQ(name, L"T200");
    // The period box was left as it opened, so "5分钟" yields 2. Below, entry 5 yields 101: the
    // returned value is not the position in the box.
    EXPECT_EQ(cycle, 2);

    Open(4, [](CSelectStudyDlg& d) {
        d.GetTree().SelectItem(d.GetTree().GetRootItem());
        d.GetPeriodBox().SetCurSel(5);
    }, &name, &cycle);
    // `name` still held "T200" from the first run, so the empty string shows that OK on a category
    // is accepted and gives no formula.
    EXPECT_EQ(name, L"");
    EXPECT_EQ(cycle, 101);
}

TEST(SettlementMarket, FuturesMarketsOnly)
{
    for (unsigned char market : {5, 6, 7, 8, 9, 11}) EXPECT_TRUE(IsSettlementMarket(market)) << int(market);
    // 10 lies between two accepted markets, so the check cannot be a plain range from 5 to 11.
    for (unsigned char market : {0, 4, 10, 12}) EXPECT_FALSE(IsSettlementMarket(market)) << int(market);
}

}  // namespace
}  // namespace manager_test

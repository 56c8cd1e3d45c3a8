// The selection plans: the store's look-ups, the plan files as they are read and written, and
// damaged files.
#include "app/alerts/selector_plan.h"
#include "app/alerts/tas_memory.h"
#include "app/alerts/tas_ta_study.h"
#include "app/config/config_paths.h"
#include "tests/app/formulas/formula_fixture.h"

#include <filesystem>
#include <sstream>

namespace alerts_test {

using formula_test::gbk;

namespace {



// A plan in one line: name, system flag, the four options, then each condition.
std::string Summary(const TAS_Plan& plan)
{
    // Numbers print at the stream's default six significant digits: 12.4 comes out whole, but 0.1
    // + 0.2 would show as 0.3. A test of exact values must compare the numbers themselves, not
    // this text.
    std::ostringstream out;
    // The four options run together in this order, so "1001" reads And 1, NoSuspension 0, NoST 0,
    // DrvmodeBackward 1. The casts make a flag print as a digit even if its type is char-sized.
    out << plan.Name << " sys" << int(plan.system) << " " << int(plan.And) << int(plan.NoSuspension) << int(plan.NoST)
        << int(plan.DrvmodeBackward);
    for (const TAS_StudyPtr& c : plan.conditions) {
        out << " [" << c->GetName() << " " << c->GetType() << "/" << c->GetStudyType();
        // The study type, not GetType(), says which class the object is, so it alone decides the
        // unchecked cast. A formula read without a Type attribute shows "0/1" and is still a
        // TAS_TAStudy.
        if (c->GetStudyType() == kStudyClassFormula) {
            const auto& f = static_cast<const TAS_TAStudy&>(*c);
            out << " days" << f.GetDays() << " his" << f.GetHisType() << " calc" << f.GetCalcType() << " (";
            // Each parameter is followed by a comma, the last one too: {12.4, 26} gives
            // "(12.4,26,)".
            for (const double p : f.GetParams()) out << p << ",";
            out << ")";
        } else if (c->GetStudyType() == kStudyClassQuote) {
            const auto& m = static_cast<const TAS_Memory&>(*c);
            out << " op" << int(m.GetOp()) << " val" << m.GetValue() << " item" << m.GetItem();
        }
        out << "]";
    }
    return out.str();
}

// Keeps the order in which GetPlans hands the plans out, so comparing the result also checks the
// store's order.
std::vector<std::string> Summaries(TAS_SelectorPlan& store)
{
    std::vector<TAS_Plan> plans;
    store.GetPlans(plans);
    std::vector<std::string> out;
    for (const TAS_Plan& p : plans) out.push_back(Summary(p));
    return out;
}

// Two folders are kept apart: one backs the formula store, the other holds the plan files. MACROSS
// is the formula that the plan files and the saved plan refer to by name.
class Plans : public ::testing::Test {
protected:
    void SetUp() override
    {
        formula_test::fresh_store(store_folder.path());
        ASSERT_TRUE(formula_test::store().AddStudy(formula_test::study(
            "MACROSS", "SELECT(C>O);", kStudyUser,
            {{"N", 1, 100, 12}, {"M", 1, 100, 26}})));
    }
    // Runs while store_folder still exists, because members are destroyed only after TearDown.
    void TearDown() override { formula_test::fresh_store(store_folder.path()); }

    std::string Path(const std::string& name) const { return folder / name; }

    temp_folder store_folder;
    temp_folder folder;
};

TEST_F(Plans, FilesReadWithTheirDefaults)
{
    // A Config without attributes gives 1001. An unreadable value falls back to the default
    // (And="x" stays 1) and a number other than 0 counts as set (NoST="2" gives 1). A formula
    // without attributes gets type 0, days 1 and zeros elsewhere; a quote condition gets zeros.
    // Conditions of study type 0 or 7 are dropped without failing the file, an element other than
    // Plan is skipped, and an empty file is a success with no plans.
    const struct {
        const char* file;
        // One summary for each plan expected, in file order; a plan without a name starts with the
        // blank before "sys0".
        std::vector<std::string> plans;
    } cases[] = {
        {"<Plan Name=\"A\"><Config/></Plan>", {"A sys0 1001"}},
        {"<Plan Name=\"A\"><Config And=\"0\" NoSuspension=\"1\" NoST=\"1\" DrvmodeBackward=\"0\"/></Plan>",
         {"A sys0 0110"}},
        {"<Plan><Config And=\"x\" NoST=\"2\"/></Plan>", {" sys0 1011"}},
        {"<Plan Name=\"F\"><Config/><Study Name=\"MACROSS\" Type=\"3\" StudyType=\"1\" days=\"3\" HisType=\"101\" "
         "CalcType=\"0\" Param=\"12.4,26\"/></Plan>",
         {"F sys0 1001 [MACROSS 3/1 days3 his101 calc0 (12.4,26,)]"}},
        {"<Plan Name=\"F\"><Config/><Study Name=\"MACROSS\" StudyType=\"1\" Param=\"12,26\"/></Plan>",
         {"F sys0 1001 [MACROSS 0/1 days1 his0 calc0 (12,26,)]"}},
        {"<Plan Name=\"Q\"><Config/><Study Name=\"P\" Type=\"2\" StudyType=\"2\" Op=\"1\" Val=\"9.6\" Item=\"103\"/>"
         "<Study Name=\"base\" StudyType=\"0\"/><Study Name=\"odd\" StudyType=\"7\"/><Study Name=\"D\" StudyType=\"2\"/>"
         "</Plan>",
         {"Q sys0 1001 [P 2/2 op1 val9.6 item103] [D 0/2 op0 val0 item0]"}},
        {"<Plan Name=\"A\"><Config/></Plan><Other/><Plan Name=\"B\"><Config/></Plan>", {"A sys0 1001", "B sys0 1001"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        write_file(Path("p.xml"), c.file);
        // A new store for each case, since ReadFile adds to the plans already held.
        TAS_SelectorPlan store;
        // The second argument becomes the plan's system flag, hence "sys0" in all the expected
        // summaries.
        EXPECT_TRUE(store.ReadFile(Path("p.xml"), 0)) << c.file;
        EXPECT_EQ(Summaries(store), c.plans) << c.file;
        EXPECT_EQ(store.GetLoadMessage(), "") << c.file;
    }
}

// Plan B has no Config, so reading stops there with false: A is already in the store and stays,
// while C is never reached. This differs from a file that does not parse, which adds no plan at
// all.
TEST_F(Plans, APlanWithoutConfigEndsTheFile)
{
    write_file(Path("p.xml"), "<Plan Name=\"A\"><Config/></Plan><Plan Name=\"B\"/><Plan Name=\"C\"><Config/></Plan>");
    TAS_SelectorPlan store;
    EXPECT_FALSE(store.ReadFile(Path("p.xml"), 0));
    EXPECT_EQ(Summaries(store), std::vector<std::string>{"A sys0 1001"}) << "the plans before it stay";
    EXPECT_NE(store.GetLoadMessage().find(Path("p.xml")), std::string::npos);
    EXPECT_EQ(read_file(Path("p.xml.bad")), read_file(Path("p.xml"))) << "what a save would lose is kept";
}

TEST_F(Plans, AConditionOfAFormulaNoLongerStoredStillLoads)
{
    write_file(Path("p.xml"), "<Plan Name=\"G\"><Config/><Study Name=\"GONE\" Type=\"3\" StudyType=\"1\"/></Plan>");
    TAS_SelectorPlan store;
    ASSERT_TRUE(store.ReadFile(Path("p.xml"), 0));
    TAS_Plan plan;
    ASSERT_TRUE(store.FindPlan("G", plan));
    // Stops the test before the index below could run past an empty list.
    ASSERT_EQ(plan.conditions.size(), 1u);
    // The missing formula shows up only when the condition is described; loading the plan neither
    // drops the condition nor reports a failure.
    EXPECT_EQ(plan.conditions[0]->Describe(), gbk("指标读取失败"));
}

TEST_F(Plans, TheShippedSystemPlansReadWithFormulasTheInstallationHas)
{
    std::filesystem::copy_file(QEN_SHIPPED_TREE "/TAF/SysTA.taf", store_folder.path() + "/SysTA.taf",
                               std::filesystem::copy_options::overwrite_existing);
    // SetUp opened the store before SysTA.taf was in the folder, so it has to be opened again for
    // the plans to find those formulas.
    formula_test::fresh_store(store_folder.path());
    TAS_SelectorPlan store;
    ASSERT_TRUE(store.ReadFile(QEN_SHIPPED_TREE "/Sys/SelectPlan.xml", 1));
    std::vector<TAS_Plan> plans;
    store.GetPlans(plans);
    // Without this check, and the one on conditions below, an empty result would pass the loops
    // unnoticed.
    ASSERT_GE(plans.size(), 2u);
    for (const TAS_Plan& plan : plans) {
        SCOPED_TRACE(plan.Name);
        EXPECT_EQ(plan.system, 1);
        ASSERT_FALSE(plan.conditions.empty());
        for (const TAS_StudyPtr& c : plan.conditions) {
            // Only formula and quote conditions survive reading, so whatever is not a formula must
            // carry the quote kind.
            EXPECT_EQ(c->GetType(), c->GetStudyType() == kStudyClassFormula ? kStudyKindFormula : kStudyKindQuote) << c->GetName();
            const std::string said = c->Describe();
            // Describe() reports trouble as text, not as an error: one text for a formula that
            // cannot be read, the other for one that does not compile.
            EXPECT_NE(said, gbk("指标读取失败")) << c->GetName();
            EXPECT_NE(said, gbk("指标编译失败")) << c->GetName();
            if (c->GetStudyType() == kStudyClassFormula)
                EXPECT_NE(static_cast<const TAS_TAStudy&>(*c).GetStudyInfo(), nullptr) << c->GetName();
        }
    }
    TAS_Plan plan;
    EXPECT_TRUE(store.FindPlan(gbk("均线金叉"), plan));
}

TEST_F(Plans, AUserPlanNamedLikeASystemPlan)
{
    write_file(Path("sys.xml"), "<Plan Name=\"Same\"><Config NoST=\"1\"/></Plan>");
    write_file(Path("user.xml"), "<Plan Name=\"Same\"><Config/></Plan>");
    TAS_SelectorPlan store;
    // The order of the two reads fixes the store order that the look-ups below depend on.
    ASSERT_TRUE(store.ReadFile(Path("sys.xml"), 1));
    ASSERT_TRUE(store.ReadFile(Path("user.xml"), 0));
    EXPECT_EQ(Summaries(store), (std::vector<std::string>{"Same sys1 1011", "Same sys0 1001"}));
    TAS_Plan found;
    ASSERT_TRUE(store.FindPlan("Same", found));
    EXPECT_EQ(found.system, 1) << "the first in store order";

    // The found plan is the caller's own copy; the store changes only at SavePlan. The file's
    // NoST="1" is carried along, so the summary becomes 0011.
    found.system = 0;
    found.And = 0;
    // SavePlan replaces the first plan of that name in its place, and the second one of the same
    // name is left alone.
    store.SavePlan(found);
    EXPECT_EQ(Summaries(store), (std::vector<std::string>{"Same sys0 0011", "Same sys0 1001"}))
        << "saving under the name overwrites the system plan and makes it a user plan";
    // Removes one plan, the first of that name, after which the other is the one to be found.
    store.RemovePlan("Same");
    EXPECT_EQ(Summaries(store), std::vector<std::string>{"Same sys0 1001"});
    EXPECT_FALSE(store.FindPlan("Other", found));
}

TEST_F(Plans, SavingWritesUserPlansWithExactValuesAndNoDates)
{
    TAS_SelectorPlan store;
    write_file(Path("sys.xml"), "<Plan Name=\"System\"><Config/></Plan>");
    ASSERT_TRUE(store.ReadFile(Path("sys.xml"), 1));

    TAS_Plan plan;
    plan.Name = gbk("我的方案");
    // The default is 1, so a 0 that comes back proves the option was written.
    plan.And = 0;
    // Both dates are set so that finding them empty after reading means something.
    plan.begin = qen::xdate(20240102u);
    plan.end = qen::xdate(20240201u);
    auto formula = std::make_shared<TAS_TAStudy>("MACROSS", kStudyKindFormula);
    // As a double, 0.1 + 0.2 is 0.30000000000000004; it survives the file only if written with 17
    // significant digits.
    formula->SetParams({12.4, 0.1 + 0.2});
    formula->SetDays(3);
    auto quote = std::make_shared<TAS_Memory>(gbk("现价(元)"), kStudyKindQuote);
    quote->SetValue(10.123456789012345);
    quote->SetOp(kStudyOpLess);
    quote->SetItem(103);
    plan.conditions = {formula, quote};
    store.SavePlan(plan);
    // A system plan's conditions changed in a dialog still stay out of the user file.
    TAS_Plan system;
    // The copy keeps system = 1, so saving it leaves it a system plan; only clearing the flag
    // would make it a user plan.
    ASSERT_TRUE(store.FindPlan("System", system));
    system.conditions.push_back(quote);
    store.SavePlan(system);
    // The 0 selects the plans to write by their system flag, which leaves "System" out.
    ASSERT_TRUE(store.WriteFile(Path("user.xml"), 0));

    // Reading into a second store makes sure that the values come from the file and not from
    // memory.
    TAS_SelectorPlan again;
    ASSERT_TRUE(again.ReadFile(Path("user.xml"), 0));
    std::vector<TAS_Plan> plans;
    again.GetPlans(plans);
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0].Name, plan.Name);
    EXPECT_EQ(plans[0].And, 0);
    EXPECT_TRUE(plans[0].begin.isempty() && plans[0].end.isempty()) << "the date range is not stored";
    ASSERT_EQ(plans[0].conditions.size(), 2u);
    // The casts rely on the conditions keeping their order: formula first, quote second.
    const auto& read_formula = static_cast<const TAS_TAStudy&>(*plans[0].conditions[0]);
    EXPECT_EQ(read_formula.GetParams(), (std::vector<double>{12.4, 0.1 + 0.2})) << "fractional parameters kept";
    EXPECT_EQ(read_formula.GetDays(), 3);
    const auto& read_quote = static_cast<const TAS_Memory&>(*plans[0].conditions[1]);
    EXPECT_EQ(read_quote.GetValue(), 10.123456789012345);
    EXPECT_EQ(read_quote.GetName(), gbk("现价(元)"));
}

TEST_F(Plans, AFailedSaveKeepsTheOldFile)
{
    TAS_SelectorPlan store;
    TAS_Plan plan;
    plan.Name = "A";
    store.SavePlan(plan);
    // The old file names another plan than the store holds, so even a partial overwrite would
    // show.
    write_file(Path("user.xml"), "<Plan Name=\"Old\"><Config/></Plan>");
    // The temporary file cannot be made where a folder of its name stands.
    std::filesystem::create_directory(Path("user.xml.tmp"));
    EXPECT_FALSE(store.WriteFile(Path("user.xml"), 0));
    EXPECT_EQ(read_file(Path("user.xml")), "<Plan Name=\"Old\"><Config/></Plan>");
}

TEST_F(Plans, ADamagedFileIsRefusedNamedAndKept)
{
    // The text is 110 bytes long, so the truncated case keeps 55 and breaks off inside the
    // attribute name StudyType of the first plan.
    const std::string good = "<Plan Name=\"A\"><Config/><Study Name=\"P\" Type=\"2\" StudyType=\"2\" Val=\"1\"/></Plan>"
                             "<Plan Name=\"B\"><Config/></Plan>";
    const struct {
        const char* what;
        // A std::string with an explicit length, because the garbage holds a zero byte at which a
        // C string would end.
        std::string bytes;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"garbage", std::string("\x01\xff\xfe<\x00\x13", 6)},
        {"not XML", "Plan A: And=1"},
        {"unclosed", "<Plan Name=\"A\"><Config/>"},
    };
    for (const auto& c : cases) {
        TAS_SelectorPlan store;
        // A plan already in the store shows that a refused file neither clears nor replaces what
        // is held.
        TAS_Plan held;
        held.Name = "Held";
        store.SavePlan(held);
        // Removes the copy left by the previous case, which could otherwise stand in for one that
        // was not made. Removing a file that is not there is no error.
        std::filesystem::remove(Path("p.xml.bad"));
        write_file(Path("p.xml"), c.bytes);
        EXPECT_FALSE(store.ReadFile(Path("p.xml"), 0)) << c.what;
        EXPECT_EQ(Summaries(store), std::vector<std::string>{"Held sys0 1001"}) << c.what << ": plans untouched";
        EXPECT_NE(store.GetLoadMessage().find(Path("p.xml")), std::string::npos) << c.what << ": the file is named";
        EXPECT_EQ(read_file(Path("p.xml.bad")), c.bytes) << c.what;
        EXPECT_EQ(read_file(Path("p.xml")), c.bytes) << c.what << ": the file itself stays";
    }
}

TEST_F(Plans, LoadReadsTheSystemThenTheUserFileAndReportsADamagedOne)
{
    // These paths come from the configuration and not from the test's own folder, so the test
    // clears them before it starts and again at its end.
    std::filesystem::remove(config_xml::user_file(TAS_SelectorPlan::kUserFile));
    std::filesystem::remove(config_xml::sys_file(TAS_SelectorPlan::kSystemFile));
    {
        TAS_SelectorPlan store;
        EXPECT_TRUE(store.Load()) << "missing files are no failure";
        EXPECT_TRUE(Summaries(store).empty());
    }
    write_file(config_xml::sys_file(TAS_SelectorPlan::kSystemFile), "<Plan Name=\"S\"><Config/></Plan>");
    write_file(config_xml::user_file(TAS_SelectorPlan::kUserFile), "<Plan Name=\"U\"><Config/></Plan>");
    TAS_SelectorPlan store;
    EXPECT_TRUE(store.Load());
    // Load sets the system flag by the file a plan came from, and system plans come first.
    EXPECT_EQ(Summaries(store), (std::vector<std::string>{"S sys1 1001", "U sys0 1001"}));
    ASSERT_TRUE(store.SaveUser());
    EXPECT_EQ(read_file(config_xml::user_file(TAS_SelectorPlan::kUserFile)).find("\"S\""), std::string::npos);

    // Only the user file is broken: Load returns false and names it, yet the system plan is still
    // loaded.
    write_file(config_xml::user_file(TAS_SelectorPlan::kUserFile), "<Plan");
    TAS_SelectorPlan damaged;
    EXPECT_FALSE(damaged.Load());
    EXPECT_EQ(Summaries(damaged), std::vector<std::string>{"S sys1 1001"});
    EXPECT_NE(damaged.GetLoadMessage().find(config_xml::user_file(TAS_SelectorPlan::kUserFile)), std::string::npos);
    std::filesystem::remove(config_xml::user_file(TAS_SelectorPlan::kUserFile));
    // The refused user file left a .bad copy beside it, which has to go too.
    std::filesystem::remove(config_xml::user_file(TAS_SelectorPlan::kUserFile) + ".bad");
    std::filesystem::remove(config_xml::sys_file(TAS_SelectorPlan::kSystemFile));
}

}  // namespace
}  // namespace alerts_test

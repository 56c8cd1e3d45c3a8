// The alert files: what Alert.xml and ComboAlert.xml hold after a save, what a load makes of
// files as users and older versions left them, and that a damaged file never costs the lists.
#include "app/alerts/tas_alerter.h"
#include "app/alerts/tas_memory.h"
#include "app/alerts/tas_ta_study.h"
#include "base/clock.h"
#include "base/common/xpath.h"
#include "tests/app/formulas/formula_fixture.h"
#include "tests/support/killed_child.h"

#include <gtest/gtest.h>

#include <boost/property_tree/xml_parser.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

namespace {

namespace fs = std::filesystem;
namespace pt = boost::property_tree;

// In the files this symbol reads S="1" C="600000"; the load cases below depend on that match.
const symbol_info kStock{0x01, "600000"};
// Appears in none of the files written here, so finding it after a load means the old lists were
// kept.
const symbol_info kOther{0x01, "000002"};

std::string UserFile(const std::string& name) { return XPath::GetUserPath() + "/" + name; }

// Binary mode lets files be compared byte for byte, without line-end translation. A file that
// cannot be opened reads as an empty string.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const std::string& path, const std::string& text)
{
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the next call reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string AlertXml(const std::string& body) { return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + body; }

// The attributes of the first element at the path of the file, in file order.
std::vector<std::string> AttributeNames(const std::string& file, const std::string& path)
{
    pt::ptree doc;
    pt::read_xml(UserFile(file), doc);
    std::vector<std::string> names;
    // read_xml keeps an element's attributes under a child called <xmlattr>. get_child throws when
    // the path does not exist, which gtest reports as a failure.
    for (const auto& [name, value] : doc.get_child(path + ".<xmlattr>")) names.push_back(name);
    return names;
}

std::shared_ptr<TAS_TAStudy> Formula(const std::string& name, std::vector<double> params = {})
{
    auto f = std::make_shared<TAS_TAStudy>(name, kStudyKindFormula);
    f->SetParams(params);
    return f;
}

// Works on the real file names in the user folder, so tests of this fixture must not run at the
// same time on one folder. Files are removed before a test and not after it, which leaves the last
// ones there to look at.
class AlertFiles : public ::testing::Test {
protected:
    void SetUp() override { RemoveFiles(); }

    // Kept apart from SetUp because the table-driven load test calls it again for each case.
    // Removing a file that does not exist is no error.
    static void RemoveFiles()
    {
        formula_test::installation();
        for (const char* name : {"Alert.xml", "ComboAlert.xml", "Alert.xml.bad", "ComboAlert.xml.bad"})
            fs::remove(UserFile(name));
    }

    // Watches the symbol with the limits set by `edit`.
    static void Watch(TAS_Alerter& alerter, const symbol_info& symbol, const std::function<void(TAS_AlertSymbol&)>& edit)
    {
        TAS_AlertSymbolPtr entry;
        alerter.AddSymbol(symbol, entry);
        // Editing a copy keeps the symbol and the limits that the edit does not name; the engine
        // gets the change through SetSymbolLimits. The ASSERT leaves this helper only, so the
        // calling test goes on, marked as failed.
        TAS_AlertSymbol limits = *entry;
        edit(limits);
        ASSERT_TRUE(alerter.SetSymbolLimits(limits));
    }

    static std::vector<TAS_AlertSymbolPtr> Symbols(const TAS_Alerter& alerter)
    {
        std::vector<TAS_AlertSymbolPtr> out;
        alerter.GetSymbols(out);
        return out;
    }

    static std::vector<TAS_StudyPtr> Formulas(const TAS_Alerter& alerter)
    {
        std::vector<TAS_StudyPtr> out;
        alerter.GetFormulas(out);
        return out;
    }
};

TEST_F(AlertFiles, SaveWritesOnlyTheLimitsThatAreWatchedAndTheFormulaConditions)
{
    TAS_Alerter alerter;
    Watch(alerter, kStock, [](TAS_AlertSymbol& s) {
        // The down price and its hint are the only limits set. The attribute list below therefore
        // has PD and PDT beside the symbol's S and C, and nothing for limits left at zero.
        s.down_price = 9.87f;
        s.down_hint = 3;
    });
    alerter.AddFormula(Formula("MACD", {12.7, 26}));
    // A quote condition is put both in the alerter's list and in the combination, to show that the
    // save leaves it out of both files.
    auto quote = std::make_shared<TAS_Memory>(formula_test::gbk("现价(元)"), kStudyKindQuote);
    alerter.AddFormula(quote);
    alerter.SetCombo(formula_test::gbk("组合一"), {quote, Formula("KDJ")});
    ASSERT_TRUE(alerter.Save());

    EXPECT_EQ(AttributeNames("Alert.xml", "Symbols.Symbol"), (std::vector<std::string>{"S", "C", "PD", "PDT"}));
    pt::ptree doc;
    pt::read_xml(UserFile("Alert.xml"), doc);
    // As a double, 9.87f is about 9.8699999, so writing it with a double's digits would fail here.
    EXPECT_EQ(doc.get<std::string>("Symbols.Symbol.<xmlattr>.PD"), "9.87") << "the float as it was set";
    EXPECT_EQ(doc.get_child("Formulas").size(), 1u) << "the quote condition is not a formula";
    // Cutting parameters to whole numbers would give "12,26".
    EXPECT_EQ(doc.get<std::string>("Formulas.Formula.<xmlattr>.P"), "12.7,26") << "parameters in full";

    pt::ptree combos;
    pt::read_xml(UserFile("ComboAlert.xml"), combos);
    const pt::ptree& item = combos.get_child("Items.Item");
    // The name went in through gbk() and is compared with the plain UTF-8 literal, so the save has
    // to convert it.
    EXPECT_EQ(item.get<std::string>("<xmlattr>.Name"), "组合一") << "UTF-8 in the file";
    EXPECT_EQ(item.count("Formula"), 1u) << "only the formula condition of the combination";
}

TEST_F(AlertFiles, WhatIsSavedLoadsBackExactly)
{
    TAS_Alerter saved;
    saved.GetSetting()->M = 2;
    saved.GetSetting()->F = formula_test::gbk("声音/提示.wav");
    saved.GetSetting()->S = 1;
    // 10.3 and 0.1 have no exact binary form, and the comparisons below are exact: the text in the
    // file needs enough digits to give back the same float.
    Watch(saved, kStock, [](TAS_AlertSymbol& s) {
        s.up_price = 10.3f;
        s.up_hint = 1;
        s.change_limit = -3.25f;
        s.turnover_limit = 0.1f;
    });
    auto macd = Formula("MACD", {12.4, 26});
    // These four settings differ from what a load assumes when they are absent (6, 1, 1 and
    // enabled), so one that is lost on the way shows up.
    macd->SetHisType(2);
    macd->SetDays(3);
    macd->SetCalcType(2);
    macd->SetEnabled(false);
    saved.AddFormula(macd);
    // B is made before A, so a sorted list of names would fail. A has no formulas and must come
    // back all the same.
    saved.SetCombo("B", {Formula("KDJ")});
    saved.SetCombo("A", {});
    ASSERT_TRUE(saved.Save());

    TAS_Alerter loaded;
    ASSERT_TRUE(loaded.Load()) << loaded.GetFileMessage();
    EXPECT_EQ(loaded.GetSetting()->M, 2);
    EXPECT_EQ(loaded.GetSetting()->F, formula_test::gbk("声音/提示.wav"));
    EXPECT_EQ(loaded.GetSetting()->S, 1);
    const auto symbols = Symbols(loaded);
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0]->symbol, kStock);
    EXPECT_EQ(symbols[0]->up_price, 10.3f);
    EXPECT_EQ(symbols[0]->up_hint, 1);
    EXPECT_EQ(symbols[0]->change_limit, -3.25f);
    EXPECT_EQ(symbols[0]->turnover_limit, 0.1f);
    // This limit was not set, so its attribute is not in the file and the load has to leave it at
    // zero.
    EXPECT_EQ(symbols[0]->down_price, 0.0f);
    const auto formulas = Formulas(loaded);
    ASSERT_EQ(formulas.size(), 1u);
    // The cast to a reference throws std::bad_cast if the load made another kind of study.
    const auto& f = dynamic_cast<const TAS_TAStudy&>(*formulas[0]);
    EXPECT_EQ(f.GetName(), "MACD");
    EXPECT_EQ(f.GetParams(), (std::vector<double>{12.4, 26})) << "a fractional parameter survives";
    EXPECT_EQ(f.GetHisType(), 2);
    EXPECT_EQ(f.GetDays(), 3);
    EXPECT_EQ(f.GetCalcType(), 2);
    EXPECT_FALSE(f.IsEnabled());
    std::vector<std::string> names;
    loaded.GetComboNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"B", "A"})) << "in the order they were made";
}

// Files as users and earlier versions left them.
TEST_F(AlertFiles, LoadReadsFilesOfEveryShape)
{
    // Setting, Symbols and Formulas stand side by side at the top of the file without a common
    // root, so a parser that insists on a single root element would refuse these files.
    const std::string setting = "<Setting><Sound M=\"1\" F=\"a.wav\"/><Tip S=\"1\"/></Setting>";
    // An empty alert or combo means that file is not written at all. The check runs after a load
    // that succeeded; an ASSERT inside it ends that check but not the loop over the cases.
    struct Case {
        const char* what;
        std::string alert;
        std::string combo;
        std::function<void(const TAS_Alerter&)> check;
    };
    const std::vector<Case> cases = {
        {"a formula without C, D, T and ACT takes his type 6, days 1, calc type 1, enabled",
         setting + "<Symbols/><Formulas><Formula N=\"MACD\"/></Formulas>", "",
         [](const TAS_Alerter& a) {
             const auto f = Formulas(a);
             ASSERT_EQ(f.size(), 1u);
             const auto& t = dynamic_cast<const TAS_TAStudy&>(*f[0]);
             EXPECT_EQ(t.GetHisType(), 6);
             EXPECT_EQ(t.GetDays(), 1);
             EXPECT_EQ(t.GetCalcType(), 1);
             EXPECT_TRUE(t.IsEnabled());
             EXPECT_TRUE(t.GetParams().empty());
         }},
        {"whole-number parameters of earlier files, ACT of any non-zero number",
         setting + "<Symbols/><Formulas><Formula N=\"MACD\" P=\"12,26,9\" ACT=\"7\"/><Formula N=\"\"/></Formulas>", "",
         [](const TAS_Alerter& a) {
             const auto f = Formulas(a);
             ASSERT_EQ(f.size(), 1u) << "a formula without a name is skipped";
             EXPECT_EQ(dynamic_cast<const TAS_TAStudy&>(*f[0]).GetParams(), (std::vector<double>{12, 26, 9}));
             EXPECT_TRUE(f[0]->IsEnabled());
         }},
        {"without Formulas the setting and the symbols load",
         setting + "<Symbols><Symbol S=\"1\" C=\"600000\" PU=\"10.5\"/></Symbols>", "",
         [](const TAS_Alerter& a) {
             // A missing Formulas element counts as an empty list, not as damage.
             EXPECT_EQ(a.GetSetting()->M, 1);
             EXPECT_EQ(a.GetSetting()->S, 1);
             ASSERT_EQ(Symbols(a).size(), 1u);
             EXPECT_EQ(Symbols(a)[0]->up_price, 10.5f);
             EXPECT_TRUE(Formulas(a).empty());
         }},
        {"two entries of one symbol both load; values that do not parse take the defaults",
         setting + "<Symbols><Symbol S=\"1\" C=\"600000\" PU=\"x\" PUT=\"300\"/><Symbol S=\"1\" C=\"600000\"/></Symbols>"
                   "<Formulas/>",
         "",
         [](const TAS_Alerter& a) {
             // PU="x" is no number and PUT="300" is not taken as a hint, so both read as 0 and the
             // entry itself is kept. The second entry is not merged into the first.
             const auto s = Symbols(a);
             ASSERT_EQ(s.size(), 2u);
             EXPECT_EQ(s[0]->up_price, 0.0f);
             EXPECT_EQ(s[0]->up_hint, 0);
             EXPECT_EQ(s[1]->symbol, kStock);
         }},
        {"combinations: items without a name are skipped, names keep the file's order", "",
         "<Items><Item Name=\"Z\"><Formula N=\"KDJ\"/><Formula N=\"MACD\"/></Item><Item Name=\"\"/><Item Name=\"A\"/></Items>",
         [](const TAS_Alerter& a) {
             std::vector<std::string> names;
             a.GetComboNames(names);
             EXPECT_EQ(names, (std::vector<std::string>{"Z", "A"}));
             std::vector<TAS_StudyPtr> z;
             a.GetComboFormulas("Z", z);
             ASSERT_EQ(z.size(), 2u);
             // The formulas inside a combination keep the file's order too: KDJ, then MACD.
             EXPECT_EQ(z[1]->GetName(), "MACD");
             EXPECT_TRUE(Symbols(a).empty()) << "no Alert.xml: no symbols";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveFiles();
        // A missing file is a normal state and loads as empty lists. A file that exists with no
        // content is damage, which the next test covers.
        if (!c.alert.empty()) WriteText(UserFile("Alert.xml"), AlertXml(c.alert));
        if (!c.combo.empty()) WriteText(UserFile("ComboAlert.xml"), AlertXml(c.combo));
        TAS_Alerter alerter;
        TAS_AlertSymbolPtr before;
        // Gives the alerter an entry before the load. Without it, a load that added to the lists
        // instead of replacing them would pass unnoticed.
        alerter.AddSymbol(kOther, before);
        EXPECT_TRUE(alerter.Load()) << alerter.GetFileMessage();
        TAS_AlertSymbolPtr stale;
        EXPECT_FALSE(alerter.FindSymbol(kOther, stale)) << "loading replaces the lists";
        c.check(alerter);
    }
}

// A file that cannot be read whole is left alone: the lists stay, the user is told which file,
// and a copy is kept beside it.
TEST_F(AlertFiles, ADamagedFileIsRefusedAndKept)
{
    TAS_Alerter good;
    Watch(good, kStock, [](TAS_AlertSymbol& s) { s.up_price = 10.3f; });
    good.AddFormula(Formula("MACD"));
    good.SetCombo("A", {Formula("KDJ")});
    ASSERT_TRUE(good.Save());
    // The damaged texts are cut from a file the engine has just written, so the cuts follow the
    // real layout.
    const std::string alert = ReadText(UserFile("Alert.xml"));
    const std::string combo = ReadText(UserFile("ComboAlert.xml"));

    // The first cut keeps five characters of "<Formulas" and so ends in "<Form". The second ends
    // in PU="1, inside the value 10.3 and before its closing quote. The garbage has zero bytes in
    // it, so its length of 14 is given; otherwise the string would end at the first zero.
    const std::vector<std::pair<const char*, std::string>> damages = {
        {"cut in an element", alert.substr(0, alert.find("<Formulas") + 5)},
        {"cut in an attribute", alert.substr(0, alert.find("PU=") + 5)},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff\xfe<<", 14)},
        {"not XML", "these are not the alerts you are looking for"},
        {"empty", ""},
    };
    for (const char* file : {"Alert.xml", "ComboAlert.xml"}) {
        // Both files get the same five texts. In ComboAlert.xml the two cuts are pieces of
        // Alert.xml, which are just as broken there.
        for (const auto& [what, text] : damages) {
            SCOPED_TRACE(std::string(file) + ", " + what);
            // The round before left one of the two files damaged, so both are written afresh.
            WriteText(UserFile("Alert.xml"), alert);
            WriteText(UserFile("ComboAlert.xml"), combo);
            TAS_Alerter alerter;
            // A good load first, so that the alerter has lists to lose when the second load fails.
            ASSERT_TRUE(alerter.Load());
            // A copy left by the previous round could be mistaken for one made in this round.
            fs::remove(UserFile(std::string(file) + ".bad"));
            WriteText(UserFile(file), text);

            EXPECT_FALSE(alerter.Load());
            EXPECT_NE(alerter.GetFileMessage().find(UserFile(file)), std::string::npos) << alerter.GetFileMessage();
            // One symbol, one formula and the combination A are what the first load brought; the
            // refused load must leave all three.
            EXPECT_EQ(Symbols(alerter).size(), 1u);
            EXPECT_EQ(Formulas(alerter).size(), 1u);
            std::vector<std::string> names;
            alerter.GetComboNames(names);
            EXPECT_EQ(names, std::vector<std::string>{"A"});
            // The copy is compared with the damaged text, not with the good file.
            EXPECT_EQ(ReadText(UserFile(std::string(file) + ".bad")), text);
            EXPECT_EQ(ReadText(UserFile(file)), text) << "the damaged file itself is not touched";
        }
    }
}

// A save replaces the file only once the new one is whole: a process killed at any moment of a
// save leaves the old file or the new one, byte for byte, and it loads. Twenty kills, in two
// processes of ten so that each stays well within a test's time on a busy machine.
class AlertFilesKilled : public AlertFiles, public ::testing::WithParamInterface<uint32_t> {};

// The two lists differ in length and in price, so their files differ, and a file cut short or
// mixed from both equals neither.
TEST_P(AlertFilesKilled, ASaveKilledAtAnyMomentLeavesTheOldFileOrTheNew)
{
    // Each kill's moment is drawn from the save's own measured time, so a list of this size is
    // killed inside its save as often as a larger one, and the twenty kills stay cheap.
    constexpr int kSymbols = 10000;
    // Codes count up from 100000, so 10000 symbols end at 109999 and no code occurs twice.
    auto fill = [](TAS_Alerter& alerter, int count, float price) {
        for (int i = 0; i < count; ++i) {
            TAS_AlertSymbolPtr entry;
            alerter.AddSymbol({0x01, std::to_string(100000 + i)}, entry);
            TAS_AlertSymbol limits = *entry;
            limits.up_price = price;
            alerter.SetSymbolLimits(limits);
        }
    };
    TAS_Alerter lists[2];
    fill(lists[0], kSymbols, 1.0f);
    fill(lists[1], kSymbols - 1, 2.0f);
    std::string whole[2];
    // Both lists are saved to the same Alert.xml, so each text is read before the next save
    // replaces it. After the loop the file holds the second list.
    for (int i : {0, 1}) {
        ASSERT_TRUE(lists[i].Save());
        whole[i] = ReadText(UserFile("Alert.xml"));
    }
    // Times a save over an existing file, which is what the child does as well.
    const auto save_started = std::chrono::steady_clock::now();
    ASSERT_TRUE(lists[1].Save());
    // Kills fall anywhere in the child's first save, or just after it.
    const int save_ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - save_started).count());

    // The seed fixes the sequence of random numbers, but the moments still scale with the save
    // time measured on this machine.
    std::mt19937 random(GetParam());
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The child has the parent's two lists; it saves them in turn until it is killed.
        const auto save_in_turn = [&] {
            // Even rounds begin with the first list and odd rounds with the second. The loop has
            // no end of its own; the kill is what stops it.
            for (int i = round;; ++i) lists[i % 2].Save();
        };
        // For a measured save of 300 ms the kill falls between 0 and 500 ms, from before the save
        // has got going to well past its usual end.
        const int run_ms = std::uniform_int_distribution<int>(0, save_ms + 200)(random);
        ASSERT_TRUE(test_support::RunAndKill(save_in_turn, std::chrono::milliseconds(run_ms)));
        const std::string now = ReadText(UserFile("Alert.xml"));
        // Compares with == and prints just the size, because EXPECT_EQ would print the whole files
        // on a failure.
        EXPECT_TRUE(now == whole[0] || now == whole[1]) << now.size() << " bytes";
    }
    TAS_Alerter loaded;
    ASSERT_TRUE(loaded.Load()) << loaded.GetFileMessage();
    std::vector<TAS_AlertSymbolPtr> symbols;
    loaded.GetSymbols(symbols);
    // The count tells which list survived the last kill: 10000 for the first, 9999 for the second.
    EXPECT_TRUE(symbols.size() == kSymbols || symbols.size() == kSymbols - 1) << symbols.size();
}

// Each seed makes a test of its own with ten kills, so another seed adds ten more.
INSTANTIATE_TEST_SUITE_P(TenKillsEach, AlertFilesKilled, ::testing::Values(20240315u, 20240316u));

}  // namespace

// The formula store: look-ups over the map and the extra formulas, the compiled cache and the
// compile flags, loading and saving the system and user files, IMPORT through the store, and
// readers on eight threads while the UI thread changes and reloads the store.
#include "app/formulas/store/formula_finder.h"
#include "app/formulas/store/taf_file.h"
#include "formula/compiler/compile_result.h"
#include "tests/app/formulas/formula_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace {

using namespace formula_test;

// Exercises the process-wide formula store against a temporary folder, through its look-ups,
// compiled cache, files and threads. Each test gets its own fixture and so its own folder; the
// store is pointed there and reloaded before and after the test, which drops formulas added only
// in memory. Tests of loading write their files first and then call LoadStudies, since SetUp has
// already loaded the folder without them. The two file helpers bypass the store, so they show what
// is really on disk.
class FormulaStore : public ::testing::Test {
protected:
    void SetUp() override { fresh_store(folder.path()); }
    void TearDown() override { fresh_store(folder.path()); }

    void WriteFormulaFile(const char* name, const std::vector<TAF_StudyPtr>& studies)
    {
        ASSERT_TRUE(TAF_File().ExportStudies(folder / name, studies, false));
    }
    std::vector<std::string> ReadFormulaFile(const char* name)
    {
        std::vector<TAF_StudyPtr> read;
        TAF_File().ImportStudies(folder / name, read);
        return names(read);
    }

    // Destroyed only after TearDown has run, so the reload there still has an existing folder.
    temp_folder folder;
};

TEST_F(FormulaStore, LookUpsOverTheMapAndTheExtraFormulas)
{
    TAF_Manager& s = store();
    ASSERT_TRUE(s.AddExtraStudy(study("EXTRA", "X:C;", 0)));
    TAF_StudyPtr found;
    EXPECT_TRUE(s.FindStudy("EXTRA", found)) << "an extra formula is found";
    EXPECT_FALSE(s.HasStudy("EXTRA")) << "but is not in the map";
    EXPECT_FALSE(s.AddExtraStudy(study("EXTRA", "X:O;", 0))) << "an extra name is refused twice";

    // The refusal works in one direction only: a name held as an extra formula may still enter the
    // map, where it hides the extra one, but a name in the map cannot be added as extra.
    ASSERT_TRUE(s.AddStudy(study("EXTRA", "X:H;")));
    ASSERT_TRUE(s.FindStudy("EXTRA", found));
    EXPECT_EQ(found->source, "X:H;") << "the map is searched first";
    EXPECT_FALSE(s.AddStudy(study("EXTRA", "X:L;"))) << "a known name is refused";
    EXPECT_FALSE(s.AddExtraStudy(study("EXTRA", "X:L;", 0))) << "a stored name cannot become extra";
    EXPECT_FALSE(s.AddStudy(nullptr));
    EXPECT_FALSE(s.UpdateStudy(study("UNKNOWN", "X:C;")));

    ASSERT_TRUE(s.AddStudy(study("SYS", "X:C;", kStudySystem)));
    // Begins with a record of its own to show that GetAllStudies appends to the vector and does
    // not clear it.
    std::vector<TAF_StudyPtr> all{study("ALREADY", "")};
    s.GetAllStudies(all);
    EXPECT_EQ(names(all), (std::vector<std::string>{"ALREADY", "EXTRA", "SYS"})) << "appended, no extra formula";
    std::vector<TAF_StudyPtr> users;
    s.GetStudiesByFlags(kStudyUser, users);
    EXPECT_EQ(names(users), std::vector<std::string>{"EXTRA"});

    const struct {
        const char* type;
        size_t groups;
    } categories[] = {{"技术指标", 18}, {"条件选股指标", 8}, {"量化指标", 12}, {"五彩K线指标", 5}, {"条件预警指标", 6}, {"其他", 0}};
    // The call succeeds for each category here, even the last, which has no groups; the size has
    // to be checked to tell them apart.
    for (const auto& c : categories) {
        std::vector<std::string> groups;
        EXPECT_TRUE(TAF_Manager::GetGroups(gbk(c.type), groups));
        EXPECT_EQ(groups.size(), c.groups) << c.type;
    }
}

TEST_F(FormulaStore, CompiledFormsLiveUntilTheirFormulaChanges)
{
    TAF_Manager& s = store();
    ASSERT_TRUE(s.AddStudy(study("F", "SELECT(C>O);X:C;")));
    TAF_CompileResultPtr first, again;
    ASSERT_TRUE(s.GetCompileResult("F", first));
    ASSERT_TRUE(s.GetCompileResult("F", again));
    // Compares pointers, not contents: a second compilation would give a different object.
    EXPECT_EQ(first, again) << "compiled once, then cached";

    // Removing and adding a formula both drop its compiled form: a stale one would run the old
    // source under the new formula's name.
    s.RemoveStudy("F");
    TAF_StudyPtr found;
    EXPECT_FALSE(s.FindStudy("F", found));
    EXPECT_FALSE(s.GetCompileResult("F", again)) << "a removed formula has no compiled form";
    ASSERT_TRUE(s.AddStudy(study("F", "X:C;Y:O;")));
    ASSERT_TRUE(s.GetCompileResult("F", again));
    EXPECT_EQ(again->line_count, 2) << "the new source is compiled";

    ASSERT_TRUE(s.UpdateStudy(study("F", "X:C;")));
    ASSERT_TRUE(s.GetCompileResult("F", again));
    EXPECT_EQ(again->line_count, 1);

    // The source breaks off after the plus sign, yet the update succeeds. The store accepts text
    // that does not compile, and the error shows only when the compiled form is asked for. The
    // pointer still holds the previous form at that moment, so finding it empty proves the failed
    // call reset it.
    ASSERT_TRUE(s.UpdateStudy(study("F", "X:C+")));
    EXPECT_FALSE(s.GetCompileResult("F", again)) << "a compile error";
    EXPECT_FALSE(again) << "leaves the out pointer empty";
}

TEST_F(FormulaStore, CompilingReplacesAStoredRecordAndClearsEveryCompileBit)
{
    TAF_Manager& s = store();
    // Each of the four functions accounts for one compile bit: SELECT, DRAWMATRIX, TAGTEXT and
    // VALUE. The user and main chart bits come from the caller and must survive compilation.
    const auto original = study("F", "SELECT(C>O);DRAWMATRIX(C>O);TAGTEXT(C>O,1,'a');X:VALUE('v');", kStudyUser | kStudyMainChart);
    ASSERT_TRUE(s.AddStudy(original));
    TAF_CompileResultPtr compiled;
    ASSERT_TRUE(s.CompileStudy(original, compiled));
    TAF_StudyPtr stored;
    // The record has to be looked up again after compiling, because the new flags are in a
    // replacement and not in the object passed in.
    ASSERT_TRUE(s.FindStudy("F", stored));
    EXPECT_EQ(stored->flags, kStudyUser | kStudyMainChart | kStudySelect | kStudyDrawMatrix | kStudyTagText | kStudyCloud);
    EXPECT_EQ(original->flags, kStudyUser | kStudyMainChart) << "the record other threads may hold is not written";

    // Hands in the new source with all four compile bits still set. Were new bits merely added to
    // the old flags, they would stay set although the source uses none of those functions.
    ASSERT_TRUE(s.UpdateStudy(study("F", "X:C;", stored->flags)));
    ASSERT_TRUE(s.FindStudy("F", stored));
    ASSERT_TRUE(s.CompileStudy(stored, compiled));
    ASSERT_TRUE(s.FindStudy("F", stored));
    EXPECT_EQ(stored->flags, kStudyUser | kStudyMainChart) << "bits of functions no longer used are gone";
}

TEST_F(FormulaStore, LoadsSystemThenUserAndKeepsShadowedUserFormulas)
{
    WriteFormulaFile("SysTA.taf", {study("MACD", "DIF:C;", kStudySystem), study("KDJ", "K:C;", kStudySystem)});
    // Holds both kinds of clash: MACD is also a system formula, and MY occurs twice within the
    // file.
    WriteFormulaFile("UserTA.taf", {study("MACD", "MINE:C;"), study("MY", "X:C;"), study("MY", "SECOND:C;")});
    TAF_Manager& s = store();
    ASSERT_TRUE(s.LoadStudies());
    TAF_StudyPtr macd, my;
    ASSERT_TRUE(s.FindStudy("MACD", macd));
    EXPECT_EQ(macd->source, "DIF:C;") << "the system formula wins";
    ASSERT_TRUE(s.FindStudy("MY", my));
    EXPECT_EQ(my->source, "X:C;") << "the first of two records wins";
    std::vector<TAF_StudyPtr> all;
    s.GetAllStudies(all);
    EXPECT_EQ(names(all), (std::vector<std::string>{"MACD", "KDJ", "MY"}));

    ASSERT_TRUE(s.AddStudy(study("NEW", "X:C;")));
    ASSERT_TRUE(s.SaveUserStudies());
    // The stored user formulas come first, MY and the added NEW, followed by the records that lost
    // their name at loading: the user's MACD and the second MY. Dropping them at a save would
    // delete the user's own work.
    EXPECT_EQ(ReadFormulaFile("UserTA.taf"), (std::vector<std::string>{"MY", "NEW", "MACD", "MY"}))
        << "the user's formulas that a loaded one shadowed are written back, system ones never";
    EXPECT_FALSE(std::filesystem::exists(folder / "UserTA.taf.bad")) << "a whole file needs no copy";
}

TEST_F(FormulaStore, AUserFileLoadedPartWayIsKeptBeforeItIsReplaced)
{
    WriteFormulaFile("UserTA.taf", {study("A", "X:C;"), study("B", "X:O;")});
    const std::string whole = read_file(folder / "UserTA.taf");
    write_file(folder / "UserTA.taf", whole.substr(0, whole.size() - 12));
    const std::string damaged = read_file(folder / "UserTA.taf");
    // The cut file fails its checksum: nothing loads, and a save must not wipe what it holds.
    TAF_Manager& s = store();
    // A damaged user file does not make the load fail, so the return value cannot warn the caller;
    // the damage matters again at the next save.
    ASSERT_TRUE(s.LoadStudies());
    ASSERT_TRUE(s.AddStudy(study("C", "X:C;")));
    ASSERT_TRUE(s.SaveUserStudies());
    EXPECT_EQ(read_file(folder / "UserTA.taf.bad"), damaged);
    EXPECT_EQ(ReadFormulaFile("UserTA.taf"), std::vector<std::string>{"C"});
    // By now the user file is the good one holding only C. Copying it again at this second save
    // would overwrite the kept damaged bytes, the only copy of A and B.
    ASSERT_TRUE(s.AddStudy(study("D", "X:C;")));
    ASSERT_TRUE(s.SaveUserStudies());
    EXPECT_EQ(read_file(folder / "UserTA.taf.bad"), damaged) << "copied before the first replacement only";

    // The earlier copy is removed so that the last check can only be about the save after the
    // empty file.
    std::filesystem::remove(folder / "UserTA.taf.bad");
    write_file(folder / "UserTA.taf", "");
    ASSERT_TRUE(s.LoadStudies()) << "an empty file is no formula and no failure";
    ASSERT_TRUE(s.SaveUserStudies());
    EXPECT_FALSE(std::filesystem::exists(folder / "UserTA.taf.bad"));
}

TEST_F(FormulaStore, ImportsCompileThroughTheStoreAndCyclesFail)
{
    TAF_Manager& s = store();
    ASSERT_TRUE(s.AddStudy(study("BASE", "A:C*N;", kStudyUser, {{"N", 1, 10, 2}})));
    // Extra formulas outlive every reload: a name of this test's own.
    ASSERT_TRUE(s.AddExtraStudy(study("EXTRA_IMPORTED", "E:O;", 0)));
    ASSERT_TRUE(s.AddStudy(study("USER", "IMPORT BASE(3) AS B;IMPORT EXTRA_IMPORTED AS E;X:B.A+E.E;")));
    ASSERT_TRUE(s.AddStudy(study("SELF", "IMPORT SELF AS S;X:C;")));
    // PING is added while PONG does not exist yet, and SELF names itself. Adding does not resolve
    // imports; that happens at compilation, where the cycle is found and ends in a failure instead
    // of endless recursion.
    ASSERT_TRUE(s.AddStudy(study("PING", "IMPORT PONG AS P;X:C;")));
    ASSERT_TRUE(s.AddStudy(study("PONG", "IMPORT PING AS P;X:C;")));
    TAF_CompileResultPtr compiled;
    ASSERT_TRUE(s.GetCompileResult("USER", compiled));
    EXPECT_EQ(compiled->imports.size(), 2u);
    EXPECT_FALSE(s.GetCompileResult("SELF", compiled)) << "a formula importing itself";
    EXPECT_FALSE(s.GetCompileResult("PING", compiled)) << "two formulas importing each other";

    std::string source;
    // Filled beforehand to show that a successful look-up replaces the parameter names. A failed
    // one leaves the source as it was, which is checked at the end of the test.
    std::vector<std::string> params{"stale"};
    TAF_Finder finder;
    ASSERT_TRUE(finder.FindFormula("BASE", source, params));
    EXPECT_EQ(source, "A:C*N;");
    EXPECT_EQ(params, std::vector<std::string>{"N"});
    EXPECT_TRUE(finder.FindFormula("EXTRA_IMPORTED", source, params)) << "an extra formula is found";
    source = "kept";
    EXPECT_FALSE(finder.FindFormula("NONE", source, params));
    EXPECT_EQ(source, "kept");
}

// Eight engine threads read formulas, compiled forms and parameters while the UI thread
// replaces, compiles and reloads: clean under the sanitizers, and no reader ever sees a record
// without its name or a compiled form that does not match a formula's lines.
TEST_F(FormulaStore, ReadersOnEightThreadsWhileTheUiThreadChangesAndReloads)
{
    // These two exist across each reload, while USER comes and goes, so readers meet both stable
    // and vanishing names.
    WriteFormulaFile("SysTA.taf", {study("MA", "MA1:MA(C,5);", kStudySystem), study("MACD", "DIF:C;DEA:O;MACD:H;", kStudySystem)});
    TAF_Manager& s = store();
    ASSERT_TRUE(s.LoadStudies());
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::atomic<long> reads{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 8; ++t) {
        readers.emplace_back([&] {
            while (!stop) {
                for (const char* name : {"MA", "MACD", "USER"}) {
                    TAF_StudyPtr study;
                    TAF_CompileResultPtr compiled;
                    std::vector<double> params;
                    // Not finding USER is normal, as it may just have been removed. Only a look-up
                    // that reports success with the wrong record counts as bad; the compiled form
                    // is judged the same way.
                    if (s.FindStudy(name, study) && study->name != name) ++bad;
                    if (s.GetCompileResult(name, compiled) && (!compiled || compiled->line_count < 1)) ++bad;
                    s.GetStudyParams(name, kUsageKLine, params);
                    std::vector<TAF_StudyPtr> all;
                    s.GetStudiesByFlags(kStudySystem, all);
                    for (const auto& a : all)
                        if (a->name.empty()) ++bad;
                    ++reads;
                }
            }
        });
    }
    for (int round = 0; round < 200; ++round) {
        s.AddStudy(study("USER", "X:C;Y:O;"));
        // Odd rounds use SELECT and even rounds do not, so compiling alternates between a record
        // that needs the select bit and one that does not.
        s.UpdateStudy(study("USER", round % 2 ? "SELECT(C>O);X:C;" : "X:C;"));
        TAF_StudyPtr user;
        TAF_CompileResultPtr compiled;
        if (s.FindStudy("USER", user)) s.CompileStudy(user, compiled);
        s.SetParams("MA", kUsageKLine, {static_cast<double>(round % 9 + 1)});
        // Needed for the next round, whose AddStudy would otherwise be refused because the name is
        // known.
        s.RemoveStudy("USER");
        // Rounds 0, 20 and so on up to 180 reload, ten times in all, dropping USER's neighbours
        // and reading them again under the readers.
        if (round % 20 == 0) s.LoadStudies();
    }
    while (reads < 1000) std::this_thread::yield();
    stop = true;
    // The threads use this function's locals by reference, so they must have ended before it
    // returns; the joined result is then final.
    for (auto& r : readers) r.join();
    EXPECT_EQ(bad, 0);
}

}  // namespace

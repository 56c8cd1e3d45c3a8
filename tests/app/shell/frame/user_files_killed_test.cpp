// The user's own files when the program is killed while it saves them (kill -9, a power cut):
// the drawings, the formulas and the settings and page files (all written by the configuration
// writer) each stay as the old file or become the new one, byte for byte, and load. A child
// process saves two states of each in turn until it is killed at a random moment.
#include "app/charts/draw_manager.h"
#include "app/config/config_xml.h"
#include "app/formulas/store/formula_store.h"
#include "tests/app/shell/frame/frame_world.h"
#include "tests/support/killed_child.h"

#include <chrono>
#include <functional>
#include <random>

using namespace frame_test;
namespace cx = config_xml;

namespace {

std::string read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A user file with two states that its own saver writes, and which of them its loader finds on
// disk (-1: neither, or it does not load).
struct saved_file {
    std::string path;
    std::function<bool(int state)> save;
    std::function<int()> state_on_disk;
};

// For a file written byte for byte the same each time: which of the two is on disk, and it loads.
std::function<int()> same_bytes(const std::string& path, std::shared_ptr<std::string[]> whole, std::function<bool()> loads)
{
    return [path, whole, loads] {
        const std::string now = read_bytes(path);
        const int state = now == whole[0] ? 0 : now == whole[1] ? 1 : -1;
        return state >= 0 && loads() ? state : -1;
    };
}

class UserFilesKilled : public frame_world {
protected:
    void SetUp() override
    {
        frame_world::SetUp();
        for (int state : {0, 1}) {
            // Drawings: a trend line on each of 2,000 symbols, one symbol fewer in the second state.
            for (int i = 0; i < 2000 - state; ++i) {
                std::shared_ptr<XDrawData> set;
                ASSERT_TRUE(drawings[state].GetDrawData({0x01, std::to_string(100000 + i)}, 101, set));
                XDrawRecord line;
                line.type = 1;
                line.historyType = 101;
                line.pointCount = 2;
                line.prices[0] = 10.0f + static_cast<float>(i % 7);
                line.prices[1] = 11.0f;
                set->AssignRecords({line}, false);
                set->AssignStyles({XDrawStyle{}}, false);
            }
            // Formulas: 300 user formulas, one fewer in the second state.
            formulas[state].SetFolder(XPath::GetTAFPath());
            for (int i = 0; i < 300 - state; ++i) {
                auto study = std::make_shared<TAF_StudyInfo>();
                study->name = "U" + std::to_string(i);
                study->source = "M" + std::to_string(i) + ":MA(C," + std::to_string(5 + i % 50) + ");";
                study->typePath = XStr::UTF82GBK("技术指标/其他");
                study->flags = kStudyUser;
                ASSERT_TRUE(formulas[state].AddStudy(study));
            }
            // A settings file: the page catalogue's size, 2,000 entries.
            pages[state] = cx::pt::ptree();
            cx::pt::ptree& root = cx::add_element(pages[state], "PAGES");
            for (int i = 0; i < 2000 - state; ++i) {
                cx::pt::ptree& page = cx::add_element(root, "PAGE");
                cx::set_attribute(page, "Name", "P" + std::to_string(i));
                cx::set_attribute(page, "FilePath", "p" + std::to_string(i) + ".xml");
            }
        }
        const std::string page_file = XPath::GetUserPagesPath() + "/pages.xml";
        const std::string draw_file = drawings[0].FilePath();
        files = {
            {draw_file, [this](int s) { return drawings[s].Save(); }, {}},
            // The formula file is enciphered anew at each save: its state is the formulas it holds.
            {XPath::CombinePath(XPath::GetTAFPath(), "UserTA.taf"), [this](int s) { return formulas[s].SaveUserStudies(); },
             [] {
                 TAF_Manager loaded;
                 loaded.SetFolder(XPath::GetTAFPath());
                 std::vector<TAF_StudyPtr> user;
                 if (!loaded.LoadStudies() || !loaded.GetStudiesByFlags(kStudyUser, user)) return -1;
                 return user.size() == 300 ? 0 : user.size() == 299 ? 1 : -1;
             }},
            {page_file, [this, page_file](int s) { return cx::write_file(page_file, pages[s]); }, {}},
        };
        for (saved_file& f : files) {
            auto whole = std::shared_ptr<std::string[]>(new std::string[2]);
            for (int s : {0, 1}) {
                ASSERT_TRUE(f.save(s)) << f.path;
                whole[s] = read_bytes(f.path);
                ASSERT_FALSE(whole[s].empty()) << f.path;
            }
            if (f.path == draw_file) f.state_on_disk = same_bytes(f.path, whole, [] { return XDrawManager().Load(); });
            if (f.path == page_file)
                f.state_on_disk = same_bytes(f.path, whole, [page_file] {
                    cx::pt::ptree doc;
                    return cx::read_file(page_file, doc) == cx::read_result::ok && cx::child(doc, "PAGES") != nullptr;
                });
            ASSERT_EQ(f.state_on_disk(), 1) << f.path;
        }
    }

    XDrawManager drawings[2];
    TAF_Manager formulas[2];
    cx::pt::ptree pages[2];
    std::vector<saved_file> files;
};

TEST_F(UserFilesKilled, ASaveKilledAtAnyMomentLeavesEachFileOldOrNewAndLoadable)
{
    // How long one round of all three saves takes here: the kills fall inside it or just after.
    const auto started = std::chrono::steady_clock::now();
    for (saved_file& f : files) ASSERT_TRUE(f.save(1));
    const int round_ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());

    std::mt19937 random(20261219u);
    for (int kill_round = 0; kill_round < 10; ++kill_round) {
        SCOPED_TRACE("kill " + std::to_string(kill_round));
        // The child has the parent's states; it saves them in turn until it is killed.
        const auto save_in_turn = [&] {
            for (int i = kill_round;; ++i)
                for (saved_file& f : files) f.save(i % 2);
        };
        const int run_ms = std::uniform_int_distribution<int>(0, 2 * round_ms + 50)(random);
        ASSERT_TRUE(test_support::RunAndKill(save_in_turn, std::chrono::milliseconds(run_ms)));
        for (const saved_file& f : files) EXPECT_NE(f.state_on_disk(), -1) << f.path;
    }
}

}  // namespace

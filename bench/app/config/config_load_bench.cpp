// The start-up load of the whole configuration over a realistic installation (the shipped
// pinyin table, an item catalogue of a few thousand items, full colour schemes), against
// reading the same files with the XML reader alone.
#include "app/config/color_scheme.h"
#include "app/config/config.h"
#include "tests/app/config/config_fixture.h"

#include <benchmark/benchmark.h>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <chrono>
#include <fstream>
#include <sstream>

namespace {

namespace pt = boost::property_tree;

// Measures loading the whole configuration against merely parsing its files. The builders here
// generate large XML texts, which realistic_tree writes over a fixture's basic installation
// together with the shipped pinyin table. Two benchmarks time load_all and read_alone separately,
// and a third runs them in turn to get their ratio. The tree is built before each timed loop and
// has to stay alive through it, as both sides read its files.
std::string item_catalogue(int count) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ITEMNO_V1>\n";
    for (int i = 1; i <= count; ++i)
        out << "\t<ITEM I=\"" << i << "\" N=\"项目名称" << i << "\" S=\"简称" << i << "\" D=\"" << i % 8
            << "\" Div=\"1\" P=\"0\" MU=\"1\" C=\"101\" EV0=\"1\" AM=\"2\"/>\n";
    out << "</ITEMNO_V1>\n";
    return out.str();
}

// Item numbers run on across categories: with 100 per category, the first item of category 1 is
// 101. The 20 x 100 used below gives 1 to 2000, all present in the catalogue of 4000.
std::string item_categories(int categories, int per_category) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ITEMNO_V1>\n";
    for (int c = 0; c < categories; ++c) {
        out << "\t<Category N=\"分类" << c << "\">\n";
        for (int i = 1; i <= per_category; ++i) out << "\t\t<ITEM I=\"" << c * per_category + i << "\" N=\"项目" << i << "\"/>\n";
        out << "\t</Category>\n";
    }
    out << "</ITEMNO_V1>\n";
    return out.str();
}

// Every slot and the named images, as a saved scheme holds them.
std::string full_scheme(bool editable_only) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CONFIG>\n\t<COLORS>\n";
    // The XOR flips the lowest bit of each of the three colour bytes, so 0x000000 becomes
    // 0x010101. Each written colour thus differs from the one in the slot table.
    for (unsigned s = 0; s < kColorSlotCount; ++s)
        if (!editable_only || IsEditableColorSlot(s))
            out << "\t\t<" << kColorSlots[s].name << " COLOR=\"" << ColorScheme::FormatColor(kColorSlots[s].color ^ 0x10101) << "\"/>\n";
    out << "\t</COLORS>\n\t<IMAGES>\n";
    for (const char* image : {"logo", "ToolBarBk", "MainBar", "HScroll", "VScroll"}) out << "\t\t<" << image << " IMAGE=\"white/" << image << ".png\"/>\n";
    out << "\t</IMAGES>\n</CONFIG>\n";
    return out.str();
}

class realistic_tree {
public:
    realistic_tree() {
        // The fixture's own files come first; the large ones written afterwards take the place of
        // any with the same name.
        m_tree.write_all();
        // Read as binary so that the bytes are copied unchanged. If the file cannot be opened, the
        // iterators yield nothing and an empty table is written.
        std::ifstream py(QEN_SOURCE_DIR "/app/install/Sys/py.dt", std::ios::binary);
        m_tree.write_sys("py.dt", std::string(std::istreambuf_iterator<char>(py), std::istreambuf_iterator<char>()));
        m_tree.write_sys("ItemNo.xml", item_catalogue(4000));
        m_tree.write_sys("ItemNoCategory.xml", item_categories(20, 100));
        // The system folder gets every slot, the user folder just the editable ones, so the load
        // has two schemes of the same name to read.
        m_tree.write_sys("ColorScheme.White.xml", full_scheme(false));
        m_tree.write_user("ColorScheme.White.xml", full_scheme(true));
    }
    const config_fixture& tree() const { return m_tree; }

private:
    config_fixture m_tree;
};

// What CConfig::Load opens, read with the XML reader alone (the pinyin table as plain bytes).
void read_alone(const config_fixture& tree) {
    // Keep both lists in step with what CConfig::Load opens, or the ratio compares different work.
    // Names found in both, such as Interface.xml, are separate files in the two folders and are
    // parsed twice.
    const char* sys_files[] = {"ItemNo.xml", "ItemNoCategory.xml", "ItemNoHotStar.xml", "Net.xml", "QuoteInfo.xml",
                               "QuoteInfo_I.xml", "QuoteInfo_CHF.xml", "QuoteInfoEx.xml", "QuoteInfoEx_I.xml",
                               "QuoteInfoEx_CHF.xml", "TAYunInfo.xml", "Interface.xml", "MinConfig.xml", "HotKey.xml",
                               "Private.xml", "DBMatrix.xml", "ColorScheme.White.xml"};
    const char* user_files[] = {"NetSetting.xml", "Interface.xml", "MinConfig.xml", "HotKey.xml", "DBMatrix.xml",
                                "ColorScheme.White.xml"};
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        pt::ptree doc;
        // read_xml throws on a file that is missing or malformed, so each listed name has to exist
        // in the tree.
        pt::read_xml(in, doc, pt::xml_parser::trim_whitespace | pt::xml_parser::no_comments);
        benchmark::DoNotOptimize(doc);
    };
    for (const char* f : sys_files) read(tree.sys_path(f));
    for (const char* f : user_files) read(tree.user_path(f));
    std::ifstream py(tree.sys_path("py.dt"), std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(py), {});
    benchmark::DoNotOptimize(bytes);
}

// A new CConfig for each call, so nothing loaded earlier is reused; building and destroying it is
// part of the time. Looking up item 1, which the catalogue holds, makes use of the loaded result.
void load_all() {
    CConfig config;
    config.Load();
    benchmark::DoNotOptimize(config.GetItemNoConfig().FindItem(1));
}

void BM_ConfigLoad(benchmark::State& state) {
    realistic_tree tree;
    for (auto _ : state) load_all();
}
BENCHMARK(BM_ConfigLoad)->Unit(benchmark::kMillisecond);

void BM_XmlReaderAlone(benchmark::State& state) {
    realistic_tree tree;
    for (auto _ : state) read_alone(tree.tree());
}
BENCHMARK(BM_XmlReaderAlone)->Unit(benchmark::kMillisecond);

// Both in turn, in the same conditions: the time is the load's, "ratio" the load over the reader.
void BM_ConfigLoadOverXmlReader(benchmark::State& state) {
    realistic_tree tree;
    using clock = std::chrono::steady_clock;
    // Sums over all iterations, so the ratio is total over total and one odd iteration weighs less
    // than in a mean of ratios: 3 s of loading over 2 s of reading gives 1.5.
    double load = 0, alone = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        load_all();
        // Ends the load and starts the reader, so nothing falls between the two spans.
        const auto t1 = clock::now();
        read_alone(tree.tree());
        const auto t2 = clock::now();
        const double l = std::chrono::duration<double>(t1 - t0).count();
        load += l;
        alone += std::chrono::duration<double>(t2 - t1).count();
        // Passes the load's seconds alone; the reader's share shows up in the ratio and not in the
        // reported time.
        state.SetIterationTime(l);
    }
    // Without measurable reading time the ratio is given as 0 instead of dividing by zero.
    state.counters["ratio"] = alone > 0 ? load / alone : 0;
}
BENCHMARK(BM_ConfigLoadOverXmlReader)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

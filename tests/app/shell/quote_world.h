// A quote installation of the fixture's three markets loaded by the client's quote module, and
// a block file of the test's choosing loaded by the block store. Each test unloads both.
#pragma once

#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_basemodule.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-fixture/quote_fixture.h"

#include <gtest/gtest.h>

#include <string>

inline std::string gbk(const char* utf8) { return XStr::UTF82GBK(utf8); }

class QuoteWorld : public ::testing::Test {
protected:
    virtual quote_fixture::installation Installation() const { return quote_fixture::three_markets(); }

    void SetUp() override {
        const auto inst = Installation();
        quote_fixture::write_installation(tree.path(), inst);
        ASSERT_TRUE(QuoApi::Initialize(tree.path()));
        for (const auto& m : inst.markets) ASSERT_TRUE(QuoApi::AddMarket(m.id));
    }
    // The block store is the process's one: emptied, so that the next test starts without blocks.
    void TearDown() override {
        QuoApi::Uninitialize();
        dmc_BM::get_mutable_instance().clear();
    }

    // Loads a block file given as UTF-8 XML.
    void LoadBlocks(const std::string& xml) {
        write_file(tree / "blocks.xml", xml);
        ASSERT_TRUE(BlockApi::Load(tree / "blocks.xml"));
    }

    temp_folder tree;
};

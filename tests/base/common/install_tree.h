// A throw-away installation tree for tests: <root>/BIN/prog is made the program file, so the
// main path is <root>. The tree is removed at the end of the test.
#pragma once

#include "base/common/xpath.h"

#include <cstdlib>
#include <filesystem>
#include <string>

class install_tree {
public:
    install_tree() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fembri-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        std::filesystem::create_directory(root_ + "/BIN");
        const std::string program = root_ + "/BIN/prog";
        XPath::SetProgramFileSource([program] { return program; });
    }
    ~install_tree() {
        XPath::SetProgramFileSource(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    install_tree(const install_tree&) = delete;
    install_tree& operator=(const install_tree&) = delete;

    const std::string& root() const { return root_; }

private:
    std::string root_;
};

// A throw-away installation tree for tests: <root>/BIN/prog is made the program file, so the
// main path is <root>. The tree is removed at the end of the test.
#pragma once

#include "base/common/xpath.h"
#include "tests/support/temp_folder.h"

#include <filesystem>
#include <string>

class install_tree {
public:
    install_tree() {
        std::filesystem::create_directory((m_dir / "BIN"));
        const std::string program = (m_dir / "BIN/prog");
        XPath::SetProgramFileSource([program] { return program; });
    }
    ~install_tree() { XPath::SetProgramFileSource(nullptr); }
    install_tree(const install_tree&) = delete;
    install_tree& operator=(const install_tree&) = delete;

    const std::string& root() const { return m_dir.path(); }

private:
    temp_folder m_dir;
};

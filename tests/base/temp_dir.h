// A throw-away folder for tests that write files; removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

class temp_dir {
public:
    explicit temp_dir(const char* prefix = "qen-test") {
        // mkdtemp writes the unique name over the six X characters in place, so it needs a
        // writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        m_root = ::mkdtemp(pattern.data());
    }
    ~temp_dir() {
        // Passing an error code makes a failed removal report through it and not throw from the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    // A copy would remove the same folder a second time.
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;

    const std::string& root() const { return m_root; }
    std::string path(const char* name) const { return m_root + "/" + name; }

private:
    std::string m_root;
};

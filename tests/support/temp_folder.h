// A fresh folder under the system's temporary directory, removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class temp_folder {
public:
    temp_folder() {
        // mkdtemp replaces the six X's in place, so it needs this writable string rather than a
        // literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "qen-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~temp_folder() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would remove the same folder a second time, while the other object still used it.
    temp_folder(const temp_folder&) = delete;
    temp_folder& operator=(const temp_folder&) = delete;

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline void write_file(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so a reader can open the file
    // right after the call.
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

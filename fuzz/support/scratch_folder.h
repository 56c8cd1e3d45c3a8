// A fuzz target's own folder for the files it makes: on the memory file system where there is
// one, since the stores under test sync every file they replace and on a disk the syncs, not the
// code, would take the time of a run; removed with everything in it when the process ends.
// Make one as a function-local static, so that it outlives every run.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz_support {

class scratch_folder {
public:
    // `name` starts the folder's name ("qen-diary-fuzz" gives "qen-diary-fuzz-XXXXXX").
    explicit scratch_folder(const char* name)
    {
        for (const std::filesystem::path& base : {std::filesystem::path("/dev/shm"), std::filesystem::temp_directory_path()}) {
            std::string pattern = (base / (std::string(name) + "-XXXXXX")).string();
            if (::mkdtemp(pattern.data()) != nullptr) {
                m_path = pattern;
                return;
            }
        }
        std::abort();  // no folder: every run would test nothing
    }
    ~scratch_folder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace fuzz_support

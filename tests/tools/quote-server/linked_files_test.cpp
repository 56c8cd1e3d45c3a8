#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"
#include "tools/quote-server/linked_files.h"

namespace {

ino_t inode_of(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Changes the file's second byte in place, as a record count is updated in a file's head.
void patch_in_place(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    std::fseek(file, 1, SEEK_SET);
    std::fputc('X', file);
    std::fclose(file);
}

}  // namespace

// A market linked from a shared one: each way the server writes a file leaves the shared file as
// it was, and a file of the folder's own is written where it lies.
TEST(LinkedFiles, AWriteThroughALinkedFileLeavesTheSharedFileAsItWas)
{
    temp_folder shared, linked;
    const std::string original = shared / "day.dat", file = linked / "day.dat";
    write_file(original, "abcdef");
    std::filesystem::create_hard_link(original, file);

    quote_server::unlink_if_shared(file);
    write_file(file, "rewritten");
    EXPECT_EQ(read_file(original), "abcdef") << "a file written whole";
    EXPECT_EQ(read_file(file), "rewritten");

    std::filesystem::remove(file);
    std::filesystem::create_hard_link(original, file);
    ASSERT_TRUE(quote_server::own_copy_if_shared(file));
    patch_in_place(file);
    EXPECT_EQ(read_file(original), "abcdef") << "a file changed in place";
    EXPECT_EQ(read_file(file), "aXcdef") << "the own copy keeps the contents it was made from";
    EXPECT_FALSE(std::filesystem::exists(file + ".own"));

    // The folder's own file: neither call replaces it.
    const ino_t own = inode_of(file);
    quote_server::unlink_if_shared(file);
    ASSERT_TRUE(quote_server::own_copy_if_shared(file));
    EXPECT_EQ(inode_of(file), own);
    EXPECT_EQ(read_file(file), "aXcdef");
    EXPECT_TRUE(quote_server::own_copy_if_shared(linked / "absent.dat")) << "nothing to copy";
}

/*
 * Checks that File_ReadWhole gives back a regular file's exact bytes and length, and that it
 * refuses other paths with null, a size of 0 and a reason. Each test works in its own temporary
 * folder, made in SetUp and removed in TearDown.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "runner/core/memory.h"
#include "runner/io/loadsave.h"

namespace {

class ReadWholeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char d[] = "/tmp/wholeXXXXXX";
        dir_ = mkdtemp(d);
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    std::string dir_;
};

TEST_F(ReadWholeTest, ARegularFileComesBackWholeAndTerminated)
{
    const std::string path = dir_ + "/f.bin";
    // The explicit length keeps the zero byte inside the data. The stream is a temporary, so it is
    // flushed and closed by the end of this statement, before the read.
    std::ofstream(path, std::ios::binary) << std::string("ab\0cd", 5);
    size_t size = 99;
    std::string why = "unchanged";
    unsigned char* bytes = File_ReadWhole(path, &size, &why);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 5), std::string("ab\0cd", 5));
    // The terminator sits one past the reported size and is not counted in it.
    EXPECT_EQ(bytes[5], 0);
    MEM_FREE(bytes);
}

TEST_F(ReadWholeTest, WhatCannotBeReadWholeIsRefusedWithAReasonAndWithoutBlocking)
{
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
        const char* reason;
    };
    const Case cases[] = {
        {"missing", [](const std::string&) {}, "No such file"},
        {"folder", [](const std::string& p) { mkdir(p.c_str(), 0755); }, "it is a folder, not a file"},
        // Opening a FIFO for reading would wait for a writer for ever.
        {"fifo", [](const std::string& p) { mkfifo(p.c_str(), 0644); }, "it is not a regular file"},
        {"huge",
         [](const std::string& p) {
             std::ofstream(p) << "x";
             // Extends the one-byte file to 4 << 30 = 4294967296 bytes. On file systems with
             // sparse files the added part takes no disk space.
             EXPECT_EQ(truncate(p.c_str(), off_t(4) << 30), 0);
         },
         "it is too large to read (4294967296 bytes)"},
    };
    for (const Case& c : cases) {
        const std::string path = dir_ + "/" + c.name;
        c.make(path);
        // Starts at a wrong value so that the 0 checked below must have been written by the call.
        size_t size = 99;
        std::string why;
        EXPECT_EQ(File_ReadWhole(path, &size, &why), nullptr) << c.name;
        EXPECT_EQ(size, 0u) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
}

}  // namespace

// A folder of the test's own for the file tests: made fresh under the test
// temporary folder before each test and removed with everything in it
// afterwards, with its paths in both forms the tests need (the program's
// drive-and-backslash form and the POSIX one) and whole-file reading and
// writing by name.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>

#include <gtest/gtest.h>

class TempFolderTest : public testing::Test {
protected:
    // The folder's name starts with the prefix; a random part follows.
    explicit TempFolderTest(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override
    {
        std::string pattern = (std::filesystem::path(testing::TempDir()) / (prefix_ + "_XXXXXX")).string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override
    {
        if (root_.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    // Paths as the program keeps them: a drive and backslashes.
    std::string WinFolder() const { return ToWinPath(root_.string()); }
    std::string WinPath(const std::string& name) const { return ToWinPath((root_ / name).string()); }
    std::string PosixPath(const std::string& name) const { return (root_ / name).string(); }

    void WriteFile(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(PosixPath(name), std::ios::binary);
        out << bytes;
    }
    // The whole file; empty when it cannot be read.
    std::string FileText(const std::string& name) const
    {
        std::ifstream in(PosixPath(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::filesystem::path root_;

private:
    static std::string ToWinPath(std::string path)
    {
        for (char& c : path)
            if (c == '/')
                c = '\\';
        return "C:" + path;
    }

    std::string prefix_;
};

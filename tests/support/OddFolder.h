// A scratch folder whose name holds byte 0xff (not valid UTF-8, so Qt cannot
// name it), optionally made the current folder for the life of the object,
// as the program does with such a program folder. Removed afterwards with
// byte paths (Qt's own removal cannot reach it).
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace vell::test {

class OddFolder {
  public:
    OddFolder() {
        std::string pattern = testing::TempDir() + "vell-odd-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const char* made = mkdtemp(buffer.data());
        EXPECT_NE(made, nullptr);
        base_ = buffer.data();
        path_ = base_ + "/Vell \xff game/";
        std::error_code error;
        std::filesystem::create_directories(path_, error);
        EXPECT_FALSE(error) << error.message();
    }
    ~OddFolder() {
        std::error_code ignored;
        if (!saved_.empty()) std::filesystem::current_path(saved_, ignored);
        std::filesystem::remove_all(base_, ignored);
    }
    OddFolder(const OddFolder&) = delete;
    OddFolder& operator=(const OddFolder&) = delete;

    // The folder's path, as bytes, ending with '/'.
    const std::string& Path() const { return path_; }
    // Copies a file or folder (recursively) into the odd folder.
    void Copy(const std::string& from, const std::string& name) {
        std::error_code error;
        std::filesystem::copy(from, path_ + name, std::filesystem::copy_options::recursive, error);
        EXPECT_FALSE(error) << from << ": " << error.message();
    }
    // Makes it the current folder until the object goes.
    void Enter() {
        std::error_code error;
        saved_ = std::filesystem::current_path(error);
        std::filesystem::current_path(path_, error);
        ASSERT_FALSE(error) << error.message();
    }

  private:
    std::string base_, path_;
    std::filesystem::path saved_;
};

} // namespace vell::test

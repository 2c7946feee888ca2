// A directory of an end-to-end run's own holding a copy of the data files; kept when the test
// fails, so that its pictures and logs can be looked at.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

class run_directory {
  public:
    // `name` tells the runs of one test apart (a program, a copy of it).
    explicit run_directory(const std::string &name)
        : path_(std::filesystem::temp_directory_path() /
                (name + "_" +
                 std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                 std::to_string(getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        for (const auto &file : std::filesystem::directory_iterator(ZBK_DATA_DIR))
            std::filesystem::copy(file.path(), path_ / file.path().filename());
    }
    ~run_directory() {
        if (!testing::Test::HasFailure()) std::filesystem::remove_all(path_);
    }
    run_directory(const run_directory &) = delete;
    run_directory &operator=(const run_directory &) = delete;
    const std::filesystem::path &path() const { return path_; }
    std::filesystem::path operator/(const std::string &file) const { return path_ / file; }

  private:
    std::filesystem::path path_;
};

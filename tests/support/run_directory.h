// A directory of an end-to-end run's own holding a copy of the generated data files; kept when
// the test fails, so that the pictures the run saved can be looked at.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

class run_directory {
  public:
    explicit run_directory(const std::string &program)
        : path_(std::filesystem::temp_directory_path() /
                (program + "_" + file_name_of_test() + "_" + std::to_string(getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        for (const auto &file : std::filesystem::directory_iterator(ZBK_DATA_DIR))
            std::filesystem::copy(file.path(), path_ / file.path().filename(),
                                  std::filesystem::copy_options::recursive);
    }
    ~run_directory() {
        if (!testing::Test::HasFailure()) std::filesystem::remove_all(path_);
    }
    run_directory(const run_directory &) = delete;
    run_directory &operator=(const run_directory &) = delete;

    const std::filesystem::path &path() const { return path_; }
    std::filesystem::path operator/(const std::string &file) const { return path_ / file; }
    // The script line that saves the screen as NAME.png in this directory, and its path.
    std::filesystem::path picture_path(const std::string &name) const {
        return path_ / (name + ".png");
    }
    std::string save(const std::string &name) const {
        return "png " + picture_path(name).string() + "\n";
    }

  private:
    // The test's name, with the slash of a parameterised test's name made an underscore.
    static std::string file_name_of_test() {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        return name;
    }

    std::filesystem::path path_;
};

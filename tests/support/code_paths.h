// The copies that pick a path by what the processor has (the block pastes' AVX-512 paths, the
// bank switch's AVX2 copy) run in tests both ways: on this processor's own paths and on the
// baseline paths of a processor without those extensions.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "devices/vga.h"
#include "zinternal.h"

enum class code_paths { host, baseline };

// Takes the given paths for as long as it lives, then the host's again.
class taking_code_paths {
  public:
    explicit taking_code_paths(code_paths paths) { take(paths == code_paths::baseline); }
    ~taking_code_paths() { take(false); }
    taking_code_paths(const taking_code_paths &) = delete;
    taking_code_paths &operator=(const taking_code_paths &) = delete;

  private:
    static void take(bool baseline) {
        use_baseline_paths(baseline);
        virtual_pc::use_baseline_window_exchange(baseline);
    }
};

// A fixture whose tests run once on each set of paths (instantiate with every_code_path).
template <typename base = testing::Test>
class on_code_paths : public base, public testing::WithParamInterface<code_paths> {
    taking_code_paths taken_{GetParam()};
};

inline const auto every_code_path = testing::Values(code_paths::host, code_paths::baseline);

inline std::string code_paths_name(const testing::TestParamInfo<code_paths> &info) {
    return info.param == code_paths::host ? "host_paths" : "baseline_paths";
}
inline void PrintTo(code_paths paths, std::ostream *out) {
    *out << (paths == code_paths::host ? "host" : "baseline");
}

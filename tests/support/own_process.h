// CTest runs every test case in a process of its own, so each case starts on a virtual PC that
// has not booted, with the toolkit's first state, and leaves nothing behind for another case. A
// test program run directly runs its cases one after another in one process. A case that needs a
// fresh machine, or sets one up in a way that later cases would find, runs only as the one case of
// its process and otherwise skips, saying so:
//
//     TEST(suite, case) {
//         SKIP_UNLESS_ALONE_IN_PROCESS();
//         ...
//
// (in a fixture's SetUp it does so for every case of the fixture).
#pragma once

#include <gtest/gtest.h>

namespace own_process_detail {

// Counts the cases that started in this process (more than the selected ones when repeated).
class case_counter : public testing::EmptyTestEventListener {
  public:
    void OnTestStart(const testing::TestInfo &) override { ++started_; }
    int started() const { return started_; }

  private:
    int started_ = 0;
};

// The counter, appended to Google Test's listeners (which own it) before the first case starts.
inline case_counter &counter() {
    static case_counter *const instance = [] {
        auto *listener = new case_counter;
        testing::UnitTest::GetInstance()->listeners().Append(listener);
        return listener;
    }();
    return *instance;
}
inline const bool counter_installed = (counter(), true);

} // namespace own_process_detail

// Whether the current case is the only one this process runs. (The child process of a death
// test runs its one case with event forwarding off: there nothing was counted.)
inline bool alone_in_process() {
    return testing::UnitTest::GetInstance()->test_to_run_count() == 1 &&
           own_process_detail::counter().started() <= 1;
}

#define SKIP_UNLESS_ALONE_IN_PROCESS()                                                             \
    if (!alone_in_process()) GTEST_SKIP() << "needs a process of its own"

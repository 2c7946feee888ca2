// Programs that wait in their own loops (for the mouse, a key, the retrace, a pointer that their
// own event handler keeps in memory) at the default pace, headless: the process uses a small
// share of a host core while it waits, measured from its CPU time over seconds, and still answers
// the input that ends it. A loop that spins again uses a whole core (or, on a loaded host, what
// the host gives it: still far above the bound).
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "run_directory.h"

extern char **environ;

namespace {

using namespace std::chrono_literals;

struct waiting_case {
    const char *program;
    const char *to_the_end; // the input that ends it after its wait
};

const std::string after_the_introduction = "wait-text \"Press any key\" 20000\n"
                                           "press space\n"
                                           "wait-mode 13 20000\n"
                                           "wait 500\n";

const waiting_case waiting_cases[] = {
    // The file selector waits for the mouse and a key; CANCEL ends it.
    {"demo47", "mouse 110 166\nwait 150\nclick\nwait-mode 3 5000\n"},
    // The menu bar waits for the pointer, which its own event handler keeps in memory; QUIT, the
    // first menu's entry, ends it.
    {"demo40", "mouse 3 3\nwait 300\nmouse 6 15\nwait 300\nclick\nwait-mode 3 5000\n"},
    // Sprites paced by the retrace; Q ends.
    {"demo25", "press q\nwait-mode 3 5000\n"},
    // A tile window redrawn once a retrace; Esc ends.
    {"demo65", "press esc\nwait-mode 3 5000\n"},
    // The paddle game paced by the retrace; the right button alone ends it.
    {"demo60", "button-down right\nwait 200\nbutton-up right\nwait-mode 3 5000\n"},
};

void PrintTo(const waiting_case &c, std::ostream *out) {
    *out << c.program;
}

// User and system CPU time of process `pid` so far, in seconds; negative when it is gone.
double cpu_seconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return -1;
    // The fields after the command name, which is in parentheses and may hold spaces.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long long user = 0, system = 0;
    for (int n = 3; n <= 15 && fields >> field; ++n) {
        if (n == 14) user = std::stoll(field);
        if (n == 15) system = std::stoll(field);
    }
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

class waiting_cpu : public testing::TestWithParam<waiting_case> {};

TEST_P(waiting_cpu, a_waiting_program_uses_little_of_a_core_and_still_answers) {
    const waiting_case &c = GetParam();
    run_directory directory(c.program);
    const std::filesystem::path marker = directory / "waiting.txt";
    const std::filesystem::path script = directory / "input.script";
    constexpr int measured_ms = 3000;
    std::ofstream(script) << after_the_introduction << "text " << marker.string() << "\nwait "
                          << measured_ms + 1000 << "\n"
                          << c.to_the_end;
    const std::string command = "cd '" + directory.path().string() +
                                "' && exec env ZBK_FRONTEND=headless ZBK_CPU_SPEED=paced "
                                "ZBK_SCRIPT='" +
                                script.string() + "' '" ZBK_BINARY_DIR "/examples/" + c.program +
                                "' </dev/null >/dev/null 2>'" +
                                (directory / "errors.txt").string() + "'";
    char shell[] = "/bin/sh", dash_c[] = "-c";
    std::string command_copy = command;
    char *arguments[] = {shell, dash_c, command_copy.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, shell, nullptr, nullptr, arguments, environ), 0);

    for (int tries = 0; tries < 600 && !std::filesystem::exists(marker); ++tries)
        std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(std::filesystem::exists(marker)) << "the program never reached its loop";
    const double cpu_before = cpu_seconds(pid);
    const auto wall_before = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(measured_ms));
    const double cpu_after = cpu_seconds(pid);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_GE(cpu_before, 0);
    ASSERT_GE(cpu_after, 0) << "the program ended while it should wait";
    EXPECT_LT((cpu_after - cpu_before) / wall, 0.10) << "share of a core while waiting";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the input that ends the program was not answered";
}

INSTANTIATE_TEST_SUITE_P(programs, waiting_cpu, testing::ValuesIn(waiting_cases),
                         [](const auto &info) { return std::string(info.param.program); });

} // namespace

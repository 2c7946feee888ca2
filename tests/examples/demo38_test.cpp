// Runs the serial terminal headless as a user would: the settings screen from zlink.cfg and its
// variants, two copies chatting across the null-modem cable on loopback, and a call from one
// copy's modem to the other's.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "headless_run.h"
#include "run_directory.h"

namespace {

namespace fs = std::filesystem;

const std::string program = ZBK_BINARY_DIR "/examples/demo38";
// Runs that need no far end plug no cable in, so that they never meet another run's.
const std::string no_cable = "ZBK_SERIAL=none";

const std::string introduction =
    "ZBK Example #38\n\n"
    "Uses the communications library to either call a BBS or talk\n"
    "directly across a null modem connection.  For a null modem connection\n"
    "both computers should be running the program and one person will\n"
    "dial while the other answers.\n"
    "** You must modify ZLINK.CFG before running this program **\n"
    "\n\nPress any key to continue.\n";

// Past the introduction to the settings screen and its menu.
const std::string to_menu = "wait-text \"Press any key\"\n"
                            "type x\n"
                            "wait-screen Selection:\n";

std::vector<std::string> screen_rows(const fs::path &dump) {
    std::vector<std::string> rows;
    std::istringstream text(file_text(dump));
    for (std::string row; std::getline(text, row);) rows.push_back(row);
    rows.resize(25);
    return rows;
}

// The rows from..to of a dump, joined by newlines.
std::string rows_between(const std::vector<std::string> &rows, int from, int to) {
    std::string joined;
    for (int row = from; row <= to; ++row) joined += rows[row] + "\n";
    return joined;
}

// A second copy is started once the first waits for calls; its address comes from the first
// copy's log.
uint16_t port_waited_on(const fs::path &errors) {
    const std::regex waiting(R"(serial line waits for calls on 127\.0\.0\.1:(\d+))");
    for (int tries = 0; tries < 1000; ++tries) {
        std::smatch found;
        const std::string log = file_text(errors);
        if (std::regex_search(log, found, waiting)) return uint16_t(std::stoi(found[1]));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

struct config_case {
    const char *name;
    const char *file; // nullptr: no zlink.cfg at all
    const char *echoed_port;
    std::vector<std::string> settings; // rows 5-11
};

// The settings screen shows what the file held after its fallbacks; the port number is echoed
// as read, before its fallback.
TEST(demo38_run, settings_screen_follows_the_configuration_file) {
    const std::string long_command = "AT" + std::string(260, 'S');
    const config_case cases[] = {
        {"generated",
         "",
         "read 1\n",
         {"MODEM INIT STRING  : ATZ", "MODEM HANGUP STRING: ATH0", "BAUD RATE:           9600",
          "COM PORT:            1", "IRQ NUMBER:          4", "UART:                1016",
          "VECTOR:              96"}},
        {"fast_port_7_irq_hex",
         "AT&F\nATH\n14400\n7\n0x3\n",
         "read 7\n",
         {"MODEM INIT STRING  : AT&F", "MODEM HANGUP STRING: ATH", "BAUD RATE:           14400",
          "COM PORT:            1", "IRQ NUMBER:          3", "UART:                1016",
          "VECTOR:              96"}},
        {"fewer_lines",
         "ATZ\n\n115201\n",
         "read -1\n",
         {"MODEM INIT STRING  : ATZ", "MODEM HANGUP STRING:", "BAUD RATE:           9600",
          "COM PORT:            1", "IRQ NUMBER:          4", "UART:                1016",
          "VECTOR:              96"}},
    };
    for (const config_case &c : cases) {
        const run_directory directory(std::string("demo38_") + c.name);
        if (*c.file) std::ofstream(directory / "zlink.cfg") << c.file;
        const program_run run = run_headless(
            program, directory.path(),
            to_menu + "text " + (directory / "settings.txt").string() + "\ntype 5\n", no_cable);
        ASSERT_EQ(run.exit_code, 0) << c.name << run.output << run.errors;
        EXPECT_EQ(run.output.find(introduction + c.echoed_port), 0u) << c.name << run.output;
        const auto rows = screen_rows(directory / "settings.txt");
        EXPECT_EQ(rows[0], std::string(30, ' ') + "ZBK Communications Demo") << c.name;
        for (int i = 0; i < 7; ++i) EXPECT_EQ(rows[5 + i], c.settings[i]) << c.name;
        EXPECT_EQ(rows[12], "UART is a 16550");
        EXPECT_EQ(rows_between(rows, 15, 20),
                  "1. Call (Modem)\n2. Answer (Modem)\n3. Call "
                  "(Direct)\n4. Answer (Direct)\n5. Quit\nSelection:\n");
    }

    // A first line longer than 255 characters: its first 255 make the init command and the
    // rest is read as the hang-up command.
    const run_directory directory("demo38_long_line");
    std::ofstream(directory / "zlink.cfg") << long_command << "\n9600\n1\n\n";
    const program_run run = run_headless(
        program, directory.path(),
        to_menu + "text " + (directory / "s.txt").string() + "\n" + "type 5\n", no_cable);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    const auto rows = screen_rows(directory / "s.txt");
    EXPECT_EQ(rows[5].substr(0, 24), "MODEM INIT STRING  : ATS");
    EXPECT_NE(rows_between(rows, 5, 12).find("SSSS\nMODEM HANGUP STRING: SSSSS"), std::string::npos)
        << rows_between(rows, 5, 12);
    EXPECT_NE(rows_between(rows, 5, 14).find("BAUD RATE:           9600"), std::string::npos)
        << "the baud rate line is the file's third line all the same";
}

TEST(demo38_run, without_its_configuration_file_it_says_so_and_ends) {
    const run_directory directory("demo38_missing");
    fs::remove(directory / "zlink.cfg");
    const program_run run = run_headless(
        program, directory.path(), "wait-text \"Press any key\"\ntype x\nwait 5000\nquit 9\n");
    EXPECT_EQ(run.exit_code, 1) << run.output << run.errors;
    EXPECT_EQ(run.output, introduction + "Could not open zlink.cfg file.");
}

// Two copies on one machine: the first runs `answer_script` and waits for calls on a port the
// system picks; once it waits, the second runs `call_script`, calling that port. `serial` adds
// the far side's settings for both.
struct two_copies {
    program_run answering, calling;
};
two_copies run_two_copies(const run_directory &answering, const std::string &answer_script,
                          const run_directory &calling, const std::string &call_script,
                          const std::string &serial) {
    two_copies runs;
    std::thread first_copy([&] {
        runs.answering = run_headless(program, answering.path(), answer_script,
                                      serial + " ZBK_SERIAL_ADDRESS=127.0.0.1:0");
    });
    const uint16_t port = port_waited_on(answering / "errors.txt");
    if (port != 0)
        runs.calling =
            run_headless(program, calling.path(), call_script,
                         serial + " ZBK_SERIAL_ADDRESS=127.0.0.1:" + std::to_string(port));
    first_copy.join();
    return runs;
}

// Two copies on one machine: the first answers and waits on a port the system picks, the second
// calls it. Each types a line; both screens show both sides, the remote text in rows 2-11 and
// the local text in rows 15-24. Esc ends each with two line breaks.
TEST(demo38_run, two_copies_chat_across_the_null_modem_cable) {
    const run_directory answering("demo38_answering"), calling("demo38_calling");
    const std::string answer_script = to_menu +
                                      "type 4\n"
                                      "wait-screen \"Local User\"\n"
                                      "wait-screen \"hi from B\" 20000\n"
                                      "type hello from A\n"
                                      "wait-screen bye 20000\n"
                                      "text " +
                                      (answering / "screen.txt").string() +
                                      "\n"
                                      "png " +
                                      (answering / "screen.png").string() +
                                      "\n"
                                      "type \\e\n"
                                      "wait 10000\n"
                                      "quit 9\n";
    const std::string call_script = to_menu +
                                    "type 3\n"
                                    "wait-screen \"Local User\"\n"
                                    "type hi from B\n"
                                    "wait-screen \"hello from A\" 20000\n"
                                    "type \\nbye\n"
                                    "wait-screen bye\n"
                                    "text " +
                                    (calling / "screen.txt").string() +
                                    "\n"
                                    "wait 500\n"
                                    "type \\e\n"
                                    "wait 10000\n"
                                    "quit 9\n";
    const auto [first, second] = run_two_copies(answering, answer_script, calling, call_script, "");
    ASSERT_NE(second.exit_code, -1) << "the first copy never waited for a call";
    ASSERT_EQ(first.exit_code, 0) << first.output << first.errors;
    ASSERT_EQ(second.exit_code, 0) << second.output << second.errors;
    for (const program_run *run : std::initializer_list<const program_run *>{&first, &second})
        EXPECT_EQ(run->output.substr(run->output.size() - 2), "\n\n");

    const auto a = screen_rows(answering / "screen.txt");
    EXPECT_EQ(a[0], std::string(34, ' ') + "Remote User");
    EXPECT_EQ(a[13], std::string(34, ' ') + "Local User");
    EXPECT_EQ(rows_between(a, 2, 3), "hi from B\nbye\n");
    EXPECT_EQ(a[15], "hello from A");
    const auto b = screen_rows(calling / "screen.txt");
    EXPECT_EQ(b[2], "hello from A");
    EXPECT_EQ(rows_between(b, 15, 16), "hi from B\nbye\n");

    // White on blue text, cyan on blue title rows and rules: the 9x16 cells of the picture.
    const screen_picture picture = read_picture(answering / "screen.png");
    ASSERT_EQ(picture.width, 720);
    EXPECT_EQ(picture.at(700, 2 * 16 + 8), (std::array<int, 3>{0, 0, 170})) << "blue background";
    EXPECT_EQ(picture.at(4, 12 * 16 + 6), (std::array<int, 3>{0, 170, 170})) << "cyan rule";
}

// The second copy's modem dials a number; the first copy's modem rings, and a few seconds later
// its user chooses to answer. The caller waits at its prompt until then. Each terminal shows what
// the other typed; when the caller leaves, its modem hangs up on DTR and the answering terminal
// shows "NO CARRIER".
TEST(demo38_run, a_modem_call_reaches_a_copy_that_answers) {
    const run_directory answering("demo38_modem_answer"), calling("demo38_modem_call");
    const std::string answer_script = to_menu +
                                      "wait 5000\n"
                                      "type 2\n"
                                      "wait-screen \"Terminal mode\" 20000\n"
                                      "type hello from A\n"
                                      "wait-screen \"hi from B\" 20000\n"
                                      "wait-screen \"NO CARRIER\" 20000\n"
                                      "text " +
                                      (answering / "screen.txt").string() +
                                      "\n"
                                      "type \\e\n"
                                      "wait 10000\n"
                                      "quit 9\n";
    const std::string call_script = to_menu +
                                    "type 1\n"
                                    "wait-screen \"Enter the number to dial:\"\n"
                                    "type 555-1234\\n\n"
                                    "wait 1000\n"
                                    "text " +
                                    (calling / "ringing.txt").string() +
                                    "\n"
                                    "wait-screen \"Terminal mode\" 20000\n"
                                    "wait-screen \"hello from A\" 20000\n"
                                    "type hi from B\n"
                                    "text " +
                                    (calling / "screen.txt").string() +
                                    "\n"
                                    "wait 500\n"
                                    "type \\e\n"
                                    "wait 10000\n"
                                    "quit 9\n";
    const auto [first, second] =
        run_two_copies(answering, answer_script, calling, call_script, "ZBK_SERIAL=modem");
    ASSERT_NE(second.exit_code, -1) << "the first copy's modem never waited for a call";
    ASSERT_EQ(first.exit_code, 0) << first.output << first.errors;
    ASSERT_EQ(second.exit_code, 0) << second.output << second.errors;
    const auto a = screen_rows(answering / "screen.txt");
    EXPECT_EQ(a[0], "Terminal mode...  Press ESC to quit");
    EXPECT_EQ(a[2], "hi from B");
    EXPECT_NE(rows_between(a, 3, 6).find("NO CARRIER"), std::string::npos) << rows_between(a, 0, 8);
    EXPECT_EQ(screen_rows(calling / "ringing.txt")[0], "Enter the number to dial: 555-1234")
        << "no CONNECT while the call rings";
    const auto b = screen_rows(calling / "screen.txt");
    EXPECT_EQ(b[2], "hello from A");
}

// A far end of the cable that the test plays: it waits on a port the system picks, and once the
// program has sent `trigger` it sends `bytes` and stays on line until the program goes.
class scripted_far_end {
  public:
    scripted_far_end(char trigger, std::string bytes)
        : trigger_(trigger), bytes_(std::move(bytes)) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address);
        listen(listener_, 1);
        socklen_t size = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &size);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~scripted_far_end() {
        thread_.join();
        close(listener_);
    }
    uint16_t port() const { return port_; }

  private:
    void serve() {
        pollfd waiting{listener_, POLLIN, 0};
        if (poll(&waiting, 1, 20000) != 1) return;
        const int connection = accept(listener_, nullptr, nullptr);
        char byte;
        bool sent = false;
        while (recv(connection, &byte, 1, 0) == 1) {
            if (byte == trigger_ && !sent) {
                send(connection, bytes_.data(), bytes_.size(), MSG_NOSIGNAL);
                sent = true;
            }
        }
        close(connection);
    }
    char trigger_;
    std::string bytes_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
};

// The terminal after Esc at both modem waits: what arrives is written from row 2 on, line feeds
// scroll the whole screen at row 24, a backspace steps back without erasing and a bell sounds
// two tones.
TEST(demo38_run, terminal_screen_writes_scrolls_and_rings_what_arrives) {
    std::string bytes;
    for (int line = 1; line <= 30; ++line) bytes += "line " + std::to_string(line) + "\n";
    bytes += "ab\bX\x07";
    scripted_far_end far_end('g', bytes);
    const run_directory directory("demo38_terminal");
    const std::string script = to_menu +
                               "type 2\n"
                               "wait-screen \"Waiting for call...\"\n"
                               "type \\e\\e\n"
                               "wait-screen \"Terminal mode\"\n"
                               "type g\n"
                               "wait-screen aX\n"
                               "wait 200\n"
                               "text " +
                               (directory / "screen.txt").string() +
                               "\n"
                               "type \\e\n"
                               "wait 10000\n"
                               "quit 9\n";
    const program_run run = run_headless(program, directory.path(), script,
                                         "ZBK_SPEAKER_LOG=1 ZBK_SERIAL_ADDRESS=127.0.0.1:" +
                                             std::to_string(far_end.port()));
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    const auto rows = screen_rows(directory / "screen.txt");
    // 30 lines from row 2 scroll the screen by 7 rows: line 30 ends on row 23.
    for (int line = 8; line <= 30; ++line)
        EXPECT_EQ(rows[line - 7], "line " + std::to_string(line));
    EXPECT_EQ(rows[24], "aX");
    EXPECT_NE(run.errors.find("speaker: 400 Hz\nspeaker: 200 Hz\nspeaker: off"), std::string::npos)
        << run.errors;
}

// One copy with a modem and nobody to call: its own number is busy, Esc ends the wait for a
// connection and leads to the terminal, where the modem answers what is typed; Esc ends it.
TEST(demo38_run, with_nobody_to_call_the_modem_still_answers_and_esc_leads_out) {
    const run_directory directory("demo38_modem_alone");
    const std::string script = to_menu +
                               "type 1\n"
                               "wait-screen \"Enter the number to dial:\"\n"
                               "type 5551234\\n\n"
                               "wait 1000\n"
                               "type \\e\n"
                               "wait-screen \"Terminal mode\"\n"
                               "type AT\\n\n"
                               "wait-screen OK\n"
                               "text " +
                               (directory / "screen.txt").string() +
                               "\n"
                               "type \\e\n"
                               "wait 10000\n"
                               "quit 9\n";
    const program_run run = run_headless(program, directory.path(), script,
                                         "ZBK_SERIAL=modem ZBK_SERIAL_ADDRESS=127.0.0.1:0");
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    const auto rows = screen_rows(directory / "screen.txt");
    EXPECT_EQ(rows[2], "AT") << "the modem's echo";
    EXPECT_EQ(rows[5], "OK");
    EXPECT_EQ(run.output.substr(run.output.size() - 2), "\n\n");
}

// The chat's remote pane takes rows 2-11: text that passes row 11 starts again at row 2, and
// each line is cleared as the text reaches it.
TEST(demo38_run, chat_remote_text_cycles_through_its_rows) {
    std::string bytes;
    for (int line = 1; line <= 11; ++line) bytes += "r" + std::to_string(line) + "\r";
    bytes += "XY";
    scripted_far_end far_end('g', bytes);
    const run_directory directory("demo38_chat_rows");
    const std::string script = to_menu +
                               "type 3\n"
                               "wait-screen \"Local User\"\n"
                               "type g\n"
                               "wait-screen XY\n"
                               "text " +
                               (directory / "screen.txt").string() +
                               "\n"
                               "type \\e\n"
                               "wait 10000\n"
                               "quit 9\n";
    const program_run run =
        run_headless(program, directory.path(), script,
                     "ZBK_SERIAL_ADDRESS=127.0.0.1:" + std::to_string(far_end.port()));
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    const auto rows = screen_rows(directory / "screen.txt");
    EXPECT_EQ(rows[2], "r11");
    EXPECT_EQ(rows[3], "XY") << "the line was cleared before XY was written";
    for (int line = 4; line <= 10; ++line) EXPECT_EQ(rows[line], "r" + std::to_string(line - 1));
    EXPECT_EQ(rows[11], "r10");
    EXPECT_EQ(rows[15], "g") << "the local pane";
}

} // namespace

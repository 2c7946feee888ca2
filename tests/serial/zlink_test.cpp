// The serial link driver on the virtual clock, with a scripted far end on COM1: the port tables,
// the free-vector search, opening and closing, and bytes through the queues at full speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "machine.h"
#include "own_process.h"
#include "scripted_serial_peer.h"
#include "zbk.h"

namespace {

// Counts of the virtual clock for one byte of ten bits at 115200 baud: start, eight data and stop.
// The 57600 added is half the divisor, so the division rounds to nearest; an input clock of
// 1193182 Hz gives 104.
constexpr uint64_t character_115200 = (virtual_pc::pit_input_hz * 10 + 57600) / 115200;

// Test bytes in which a lost or repeated stretch shows. With i * 7 alone the bytes would repeat
// every 256; the added i >> 8 shifts each block by one, so index 0 gives 0 and index 256 gives 1.
// The sequence starts over after 65536 bytes, the longest burst used here.
std::vector<uint8_t> pattern(size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i * 7 + (i >> 8));
    return bytes;
}

// The settings a program makes before zguessport, zfindvector and zopenport.
void choose_port(int port, uint32_t baud) {
    zlinkbaud = baud;
    zlinkport = int16_t(port);
    // -1 marks a value still to be chosen; zguessport and zfindvector leave anything else as it
    // is, so values from an earlier test must be wiped here.
    zlinkirq = zlinkbase = zlinkvector = -1;
}

// Opening is a call and not part of SetUp, so that a test can first choose the kind of UART or
// read the state from before the open.
class open_link : public testing::Test {
  public:
    void open(uint32_t baud = 115200) {
        virtual_pc::use_virtual_clock();
        // The far end is attached before the port opens, so that it sees DTR rise.
        virtual_pc::attach_serial_peer(&peer);
        choose_port(1, baud);
        zguessport();
        zfindvector();
        zopenport();
    }
    void TearDown() override {
        // The port closes before the peer is detached, as the peer is a member and dies with the
        // fixture. A test may have closed the port itself, so zcloseport has to bear a second
        // call.
        zcloseport();
        virtual_pc::attach_serial_peer(nullptr);
    }

  protected:
    // Takes n bytes from the receive queue as they come, letting time pass while none waits.
  public:
    // The loop ends only once n bytes have come, so the caller must have given the peer at least
    // that many to send.
    std::vector<uint8_t> take(size_t n) {
        std::vector<uint8_t> got;
        while (got.size() < n) {
            const int32_t byte = zreceivebyte();
            if (byte < 0) {
                // Virtual time stands still unless it is advanced, so an empty queue would stay
                // empty without this. Eight characters a step is far below the 4096 bytes the
                // queue holds.
                virtual_pc::advance_clock(8 * character_115200);
            } else {
                got.push_back(uint8_t(byte));
            }
        }
        return got;
    }

  public:
    scripted_serial_peer peer;
};

void expect_burst_arrives_in_order(open_link &test, scripted_serial_peer &peer) {
    const std::vector<uint8_t> burst = pattern(64 * 1024);
    peer.to_send.assign(burst.begin(), burst.end());
    const uint64_t start = virtual_pc::clock_counts();
    EXPECT_EQ(test.take(burst.size()), burst);
    const double counts = double(virtual_pc::clock_counts() - start);
    // The 2 percent allowed is about 1310 characters of the 65536, so the steps of eight
    // characters in take() hardly count.
    EXPECT_NEAR(counts / double(burst.size() * character_115200), 1.0, 0.02)
        << "ten bits a byte at 115200";
    EXPECT_EQ(zlinkstatus.load(), -1) << "no overrun";
    // A byte delivered twice at the end would still be waiting here.
    EXPECT_EQ(zreceivebyte(), -1);
}

TEST_F(open_link, a_64_kib_burst_arrives_in_order_through_the_fifo) {
    open();
    ASSERT_EQ(zlinkfifo, 1);
    expect_burst_arrives_in_order(*this, peer);
}

TEST_F(open_link, a_64_kib_burst_arrives_in_order_through_an_8250) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    // Chosen before open(), so that the port is opened on an 8250 and zlinkfifo comes out as 0.
    virtual_pc::use_8250_uarts();
    open();
    ASSERT_EQ(zlinkfifo, 0);
    expect_burst_arrives_in_order(*this, peer);
}

TEST_F(open_link, a_64_kib_send_leaves_in_order_at_the_line_rate) {
    open();
    const std::vector<uint8_t> data = pattern(64 * 1024);
    const uint64_t start = virtual_pc::clock_counts();
    for (size_t at = 0; at < data.size();) {
        const size_t chunk = std::min<size_t>(1024, data.size() - at);
        // A send that overfills the queue drops what was unsent, so a chunk waits until it fits:
        // 3072 queued plus 1024 is just allowed, 3073 is not. Each wait passes 64 characters while
        // more than 3072 are queued, so the line does not run dry and the rate below holds.
        if (zoutbound.count.load() + chunk > 4096) {
            virtual_pc::advance_clock(64 * character_115200);
            continue;
        }
        zsendbytes(data.data() + at, uint32_t(chunk));
        at += chunk;
    }
    while (peer.sent.size() < data.size()) virtual_pc::advance_clock(64 * character_115200);
    EXPECT_EQ(peer.sent, data);
    // Timed to the last byte's own stamp, not to the clock after the loop, which may be up to 64
    // characters later.
    const double counts = double(peer.sent_at.back() - start);
    EXPECT_NEAR(counts / double(data.size() * character_115200), 1.0, 0.02);
}

// Nothing is taken while 5000 bytes arrive: the queue keeps the first 4096 in order.
TEST_F(open_link, a_full_receive_queue_keeps_its_bytes_and_loses_the_rest) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    open();
    const std::vector<uint8_t> burst = pattern(5000);
    peer.to_send.assign(burst.begin(), burst.end());
    // The 100 characters beyond the 5000 make sure that the whole burst has come in before the
    // count is read.
    virtual_pc::advance_clock(5100 * character_115200);
    EXPECT_EQ(zinbound.count.load(), 4096);
    EXPECT_EQ(take(4096), std::vector<uint8_t>(burst.begin(), burst.begin() + 4096));
    EXPECT_EQ(zreceivebyte(), -1);
}

// With 4000 bytes unsent, 96 more fit and all 4096 go out; 97 do not: the 4000 are dropped.
TEST_F(open_link, a_send_that_overfills_the_queue_drops_what_was_unsent) {
    for (const uint32_t more : {96u, 97u}) {
        // The second pass goes on with the port the first one opened; only the peer's record is
        // cleared.
        if (more == 96) open();
        peer.sent.clear();
        const std::vector<uint8_t> waiting = pattern(4000);
        const std::vector<uint8_t> extra(more, 0xEE);
        // No time passes between the two calls, so all 4000 bytes are still unsent when zsendbytes
        // adds to them: 4096 fit, 4097 do not.
        zqueueblock(waiting.data(), uint32_t(waiting.size()));
        zsendbytes(extra.data(), more);
        virtual_pc::advance_clock(4200 * character_115200);
        std::vector<uint8_t> expected = more == 96 ? waiting : std::vector<uint8_t>{};
        expected.insert(expected.end(), extra.begin(), extra.end());
        EXPECT_EQ(peer.sent, expected) << more << " more bytes";
    }
}

TEST_F(open_link, opening_programs_the_uart_and_closing_hangs_up) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    // IRQ 4 arrives as interrupt 12, the first controller's base of 8 plus 4. The vector is read
    // before the open so that the close can be checked against it.
    const interrupt_vector before = get_vector(12);
    open(14400);
    EXPECT_EQ(zlinkbase, 0x3F8);
    EXPECT_EQ(zlinkirq, 4);
    EXPECT_EQ(zlinkvector, 0x60);
    // Bit 7 of the line control register turns 0x3F8 into the low byte of the divisor: 115200 /
    // 19200 is 6, where 14400 would give 8. Writing 0x03 afterwards makes it the data register
    // again, with 8 data bits, no parity and one stop bit.
    port_out(0x3FB, 0x83);
    EXPECT_EQ(port_in(0x3F8), 6) << "14400 runs at 19200";
    port_out(0x3FB, 0x03);
    EXPECT_EQ(port_in(0x3FC) & 0x0B, 0x0B) << "DTR, RTS and OUT2";
    EXPECT_TRUE(peer.dtr);
    EXPECT_EQ(port_in(0x21) & 0x10, 0) << "IRQ 4 unmasked";
    EXPECT_EQ(get_vector(12).handler, zfifoservice);
    zcloseport();
    EXPECT_FALSE(peer.dtr) << "a modem that follows DTR hangs up";
    EXPECT_EQ(port_in(0x21) & 0x10, 0x10);
    EXPECT_EQ(get_vector(12).handler, before.handler);
}

// A byte sent while the one before still shifts out follows it without waiting for another send.
TEST_F(open_link, bytes_go_at_once_and_back_to_back) {
    open();
    const uint64_t start = virtual_pc::clock_counts();
    zsendbytes(reinterpret_cast<const uint8_t *>("A"), 1);
    zsendbytes(reinterpret_cast<const uint8_t *>("B"), 1);
    virtual_pc::advance_clock(3 * character_115200);
    ASSERT_EQ(peer.sent_text(), "AB");
    EXPECT_LE(peer.sent_at[0] - start, character_115200 + 10);
    // Exactly one character apart: the second byte leaves no gap on the line.
    EXPECT_EQ(peer.sent_at[1] - peer.sent_at[0], character_115200);
}

// Port defaults by the bus the BIOS reports (each case boots a machine of its own).
struct bus_case {
    virtual_pc::system_bus bus;
    int16_t com3_base, com3_irq;
};
void expect_com3(const bus_case &c) {
    // The bus is set before the call that starts the machine, since the port defaults depend on
    // what its BIOS reports.
    virtual_pc::set_system_bus(c.bus);
    virtual_pc::use_virtual_clock();
    choose_port(3, 9600);
    zguessport();
    EXPECT_EQ(zlinkbase, c.com3_base);
    EXPECT_EQ(zlinkirq, c.com3_irq);
    choose_port(3, 9600);
    zlinkirq = 7;
    zlinkbase = 0x100;
    zguessport();
    EXPECT_EQ(zlinkirq, 7) << "values other than -1 stay";
    EXPECT_EQ(zlinkbase, 0x100);
}
TEST(port_tables, isa_com3_is_3e8h_on_irq_4) {
    expect_com3({virtual_pc::system_bus::isa, 0x3E8, 4});
}
TEST(port_tables, micro_channel_com3_is_3220h_on_irq_3) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    expect_com3({virtual_pc::system_bus::micro_channel, 0x3220, 3});
}
TEST(port_tables, a_bios_without_the_configuration_service_gives_the_standard_tables) {
    expect_com3({virtual_pc::system_bus::unreported, 0x3E8, 4});
}

// Writes a vector as real mode keeps it: four bytes at vector * 4, offset first, low bytes first.
// Vector 0x64 lies at 0x190, and 0x2000:0x0010 is stored as 10 00 00 20, which points to linear
// 0x20010.
void set_real_mode_vector(int vector, uint16_t segment, uint16_t offset) {
    uint8_t *entry = linear(uint32_t(vector) * 4);
    entry[0] = uint8_t(offset);
    entry[1] = uint8_t(offset >> 8);
    entry[2] = uint8_t(segment);
    entry[3] = uint8_t(segment >> 8);
}

TEST(free_vector, takes_the_first_empty_or_interrupt_return_vector_of_60h_to_66h) {
    virtual_pc::use_virtual_clock();
    zlinkvector = -1;
    zfindvector();
    EXPECT_EQ(zlinkvector, 0x60) << "DOS leaves the user vectors empty";

    *linear(0x20000) = 0x90; // a handler's first byte
    *linear(0x20010) = 0xCF; // an interrupt return
    for (int vector = 0x60; vector <= 0x66; ++vector) set_real_mode_vector(vector, 0x2000, 0);
    // Of the seven vectors this one alone now leads to the interrupt return at 0x20010; the others
    // lead to the 0x90 and count as taken.
    set_real_mode_vector(0x64, 0x2000, 0x10);
    zlinkvector = -1;
    zfindvector();
    EXPECT_EQ(zlinkvector, 0x64);

    set_real_mode_vector(0x64, 0x2000, 0);
    zlinkvector = -1;
    zfindvector();
    // One past the last vector searched stands for no free vector.
    EXPECT_EQ(zlinkvector, 0x67) << "none free";
    zlinkvector = 0x61;
    zfindvector();
    EXPECT_EQ(zlinkvector, 0x61) << "a vector already chosen stays";
}

TEST(real_linear, is_segment_times_16_plus_offset) {
    // The call starts the machine: on the virtual clock, as every case here needs it.
    virtual_pc::use_virtual_clock();
    EXPECT_EQ(zreallinear(0xF000E6F5u), 0xFE6F5u);
    EXPECT_EQ(zreallinear(0x00000000u), 0u);
    // FFFF0h + FFFFh is 10FFEFh: the sum runs past 1 MiB and is not wrapped to 20 bits.
    EXPECT_EQ(zreallinear(0xFFFFFFFFu), 0x10FFEFu);
}

// ---------------------------------------------------------------------------------------------
// Modem commands against a scripted modem

class modem_commands : public open_link {
  protected:
    void SetUp() override {
        open(9600);
        // These settings are globals that outlast a test, so each test starts without commands and
        // with tone dialling.
        zlinkinit[0] = zlinkhangup[0] = '\0';
        zlinkpulse = 0;
    }
};

TEST_F(modem_commands, priming_without_an_init_command_sends_and_reads_nothing) {
    peer.send("X");
    // 20 ms is ample for one character at 9600 baud, about 1 ms, so the X is already queued when
    // priming starts and must still be there after it.
    virtual_pc::advance_clock(virtual_pc::pit_input_hz / 50);
    EXPECT_EQ(zprimemodem(), 1);
    EXPECT_EQ(peer.sent_text(), "");
    EXPECT_EQ(zreceivebyte(), 'X');
}

// The echo and the other result lines are read and passed over; the connect line carries the
// speed behind the word.
TEST_F(modem_commands, a_call_sends_init_then_dial_and_waits_through_other_lines) {
    std::strcpy(zlinkinit, "ATZ");
    // All replies are sent up front, and each wait takes up where the last one stopped: the init
    // command's wait ends at OK, the dial's passes over the echo, BUSY and NO CARRIER and ends at
    // CONNECT 9600.
    peer.send("ATZ\r\r\nOK\r\nATDT5551234\r\r\nBUSY\r\nNO CARRIER\r\nCONNECT 9600\r\n");
    EXPECT_EQ(zplacecall("5551234"), 1);
    virtual_pc::advance_clock(virtual_pc::pit_input_hz / 50); // the last carriage return leaves
    EXPECT_EQ(peer.sent_text(), "ATZ\rATDT5551234\r");
    EXPECT_EQ(zlinkmodem, 1);
}

TEST_F(modem_commands, pulse_dialling_and_answering) {
    zlinkpulse = 1;
    // The first CONNECT ends the call; zpickup then waits for RING, sends ATA and takes the second
    // CONNECT.
    peer.send("\r\nCONNECT\r\n\r\nRING\r\n\r\nCONNECT 9600\r\n");
    EXPECT_EQ(zplacecall("12"), 1);
    EXPECT_EQ(zpickup(), 1);
    virtual_pc::advance_clock(virtual_pc::pit_input_hz / 50);
    EXPECT_EQ(peer.sent_text(), "ATDP12\rATA\r");
}

// A line of 79 characters is complete without its line feed; the 80th is dropped and the 81st
// begins the next line. An empty line matches only an empty text.
TEST_F(modem_commands, reply_lines_are_cut_after_79_characters) {
    // The 79 letters make one line, the O is the 80th character and is dropped, and the K begins
    // the line that matches.
    peer.send(std::string(79, 'a') + "OK\r\n");
    EXPECT_EQ(zawaitreply("K"), 1);
    peer.send("\r\n\r\nOK\r\n");
    EXPECT_EQ(zawaitreply("OK"), 1);
    peer.send("\r\n");
    EXPECT_EQ(zawaitreply(""), 1);
}

TEST_F(modem_commands, esc_ends_a_wait_and_other_keys_are_swallowed) {
    virtual_pc::type_character('x');
    virtual_pc::type_character('\x1b');
    EXPECT_EQ(zpickup(), 0);
    EXPECT_EQ(peer.sent_text(), "") << "nothing is sent after Esc at the ring wait";
    EXPECT_FALSE(kbhit()) << "the x was read and thrown away";
}

TEST_F(modem_commands, a_command_is_sent_at_20_ms_a_character) {
    zsendcommand("");
    zsendcommand("AT");
    virtual_pc::advance_clock(virtual_pc::pit_input_hz / 50);
    ASSERT_EQ(peer.sent_text(), "\rAT\r");
    const double pause = 20e-3 * virtual_pc::pit_input_hz, character = 1243;
    // Indices 2 and 3 are the T and the last carriage return, each timed from the character before
    // it. The first carriage return belongs to the empty command. The allowance is one character
    // at 9600 baud, 1243 counts.
    for (int i : {2, 3})
        EXPECT_NEAR(double(peer.sent_at[i] - peer.sent_at[i - 1]), pause, character);
}

TEST_F(modem_commands, hanging_up_drops_dtr_sends_the_escape_and_the_command_and_discards) {
    std::strcpy(zlinkhangup, "ATH");
    peer.send("\r\nOK\r\n");
    zdropline();
    // The first true is from the open; the drop and the return are from zdropline.
    EXPECT_EQ(peer.dtr_changes, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(peer.sent_text(), "+++\rATH\r");
    EXPECT_EQ(zreceivebyte(), -1);
    // With no hang-up command set, ATH0 is sent instead. No reply is scripted this time, and
    // zdropline still returns.
    zlinkhangup[0] = '\0';
    peer.sent.clear();
    zdropline();
    EXPECT_EQ(peer.sent_text(), "+++\rATH0\r");
}

} // namespace

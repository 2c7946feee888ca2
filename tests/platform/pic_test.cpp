// The 8259 on its own: priority, end-of-interrupt, the set-priority command and the mask.
#include <gtest/gtest.h>

#include "devices/pic.h"

namespace {

using virtual_pc::pic_8259;

constexpr uint16_t command_port = 0x20, mask_port = 0x21;

pic_8259 unmasked_pic() {
    pic_8259 pic;
    pic.write(mask_port, 0x00);
    return pic;
}

TEST(pic, starts_with_only_timer_and_keyboard_unmasked) {
    pic_8259 pic;
    EXPECT_EQ(pic.read(mask_port), 0xFC);
    pic.raise(4);
    EXPECT_EQ(pic.deliverable_irq(), -1);
    // Reading the command port gives the pending requests, one bit per line: IRQ4 is bit 4, 10h.
    EXPECT_EQ(pic.read(command_port), 0x10) << "a masked request stays latched";
    // ECh is FCh with bit 4 cleared. The latched request gets through without being raised again.
    pic.write(mask_port, 0xEC);
    EXPECT_EQ(pic.acknowledge(), 4);
}

TEST(pic, takes_the_highest_priority_request_first) {
    pic_8259 pic = unmasked_pic();
    pic.raise(5);
    pic.raise(1);
    pic.raise(3);
    EXPECT_EQ(pic.acknowledge(), 1);
    EXPECT_EQ(pic.in_service(), 0x02);
    // 28h is bits 3 and 5, the two lines still waiting; IRQ1 has moved from the requests to the
    // lines in service.
    EXPECT_EQ(pic.requests(), 0x28);
}

TEST(pic, lower_or_equal_priority_waits_for_the_end_of_interrupt) {
    pic_8259 pic = unmasked_pic();
    pic.raise(3);
    ASSERT_EQ(pic.acknowledge(), 3);
    pic.raise(3);
    pic.raise(6);
    // IRQ3 in service holds back both a second IRQ3 and the lower IRQ6, which remain latched.
    EXPECT_EQ(pic.deliverable_irq(), -1);
    pic.raise(0);
    EXPECT_EQ(pic.acknowledge(), 0) << "a higher priority line interrupts the handler";
    pic.write(command_port, 0x20);
    EXPECT_EQ(pic.in_service(), 0x08) << "the EOI ends the highest priority line in service";
    pic.write(command_port, 0x20);
    EXPECT_EQ(pic.acknowledge(), 3);
}

TEST(pic, repeated_edges_before_acknowledge_collapse_to_one) {
    pic_8259 pic;
    pic.raise(0);
    pic.raise(0);
    EXPECT_EQ(pic.acknowledge(), 0);
    pic.write(command_port, 0x20);
    EXPECT_EQ(pic.acknowledge(), -1);
}

TEST(pic, set_priority_c2h_makes_irq3_first_and_irq2_last) {
    pic_8259 pic = unmasked_pic();
    pic.write(command_port, 0xC2);
    for (int irq : {2, 1, 0, 7, 4, 3}) pic.raise(irq);
    std::vector<int> order;
    for (int irq; (irq = pic.acknowledge()) >= 0;) {
        order.push_back(irq);
        // Without this end-of-interrupt the line just taken would block those below it, and the
        // loop would stop after one round.
        pic.write(command_port, 0x20);
    }
    EXPECT_EQ(order, (std::vector<int>{3, 4, 7, 0, 1, 2}));
}

TEST(pic, after_c2h_the_eoi_ends_the_line_first_in_the_new_order) {
    pic_8259 pic = unmasked_pic();
    pic.write(command_port, 0xC2);
    pic.raise(0);
    ASSERT_EQ(pic.acknowledge(), 0);
    pic.raise(4);
    ASSERT_EQ(pic.acknowledge(), 4) << "IRQ4 outranks IRQ0 after C2h";
    pic.write(command_port, 0x20);
    // IRQ4 was ended and IRQ0 is still in service. In the default order the same command would
    // have ended IRQ0 and left 10h.
    EXPECT_EQ(pic.in_service(), 0x01);
}

TEST(pic, specific_eoi_ends_the_named_line) {
    pic_8259 pic = unmasked_pic();
    pic.raise(4);
    ASSERT_EQ(pic.acknowledge(), 4);
    pic.raise(1);
    ASSERT_EQ(pic.acknowledge(), 1);
    pic.write(command_port, 0x64);
    EXPECT_EQ(pic.in_service(), 0x02);
}

} // namespace

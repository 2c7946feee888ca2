// Keys for tests on the virtual clock: pressed and released, then given the time the keyboard
// controller takes to hand them to the BIOS.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "machine.h"

inline void let_keys_arrive() {
    virtual_pc::advance_clock(virtual_pc::pit_input_hz / 50);
}

inline void type_keys(const std::string &text) {
    for (char c : text) ASSERT_TRUE(virtual_pc::type_character(c)) << c;
    let_keys_arrive();
}

inline void press_key(uint8_t scan_code, bool extended = false) {
    virtual_pc::key_down(scan_code, extended);
    virtual_pc::key_up(scan_code, extended);
    let_keys_arrive();
}

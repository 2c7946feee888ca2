// A 640x480 VESA screen on the virtual clock for the SVGA driver's tests, with a record of the
// VESA BIOS calls the driver makes and a way to read video memory that does not go through the
// driver.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bios_calls.h"
#include "bus.h"
#include "machine.h"
#include "zbk.h"

// Stands in front of the video BIOS and notes every VESA function and every window position.
struct vesa_call_log {
    static inline virtual_pc::interrupt_service bios = nullptr;
    static inline std::vector<uint16_t> functions;
    static inline std::vector<int> banks;

    static void listen(cpu_registers &regs) {
        const auto ax = uint16_t(regs.eax & 0xFFFF);
        if ((ax >> 8) == 0x4F) functions.push_back(ax);
        if (ax == 0x4F05) banks.push_back(int16_t(regs.edx & 0xFFFF));
        bios(regs);
    }
    static void install() {
        if (!bios) bios = virtual_pc::service_of(0x10);
        virtual_pc::provide_service(0x10, listen);
        clear();
    }
    static void clear() {
        functions.clear();
        banks.clear();
    }
};

constexpr int screen_width = 640, screen_height = 480;
constexpr uint32_t window_bytes = 0x10000;

// `count` bytes of video memory from `offset`, read bank by bank through the BIOS's window. The
// driver's bank cache no longer matches the window afterwards, so it is reset, and the calls
// made here are left out of the log.
inline std::vector<uint8_t> video_memory(uint32_t offset, size_t count) {
    const size_t functions = vesa_call_log::functions.size();
    const size_t banks = vesa_call_log::banks.size();
    std::vector<uint8_t> bytes(count);
    for (size_t done = 0; done < count;) {
        const uint32_t at = offset + uint32_t(done);
        call_video_bios(0x4F05, 0, uint16_t(at / window_bytes));
        const size_t piece = std::min<size_t>(count - done, window_bytes - at % window_bytes);
        std::memcpy(bytes.data() + done, linear(0xA0000) + at % window_bytes, piece);
        done += piece;
    }
    zvesabank = 200;
    vesa_call_log::functions.resize(functions);
    vesa_call_log::banks.resize(banks);
    return bytes;
}

// Mode 101h set through the driver, as a program sets it.
class vesa_screen : public testing::Test {
  protected:
    void SetUp() override {
        virtual_pc::use_virtual_clock();
        zstartvga();
        ASSERT_EQ(zdetectvesa(), 1);
        ASSERT_EQ(zsetvesamode(0x101), 1);
        vesa_call_log::install();
    }

    // The 640x480 picture of draw page 0.
    static std::vector<uint8_t> visible_screen() {
        return video_memory(0, size_t(screen_width) * screen_height);
    }
};

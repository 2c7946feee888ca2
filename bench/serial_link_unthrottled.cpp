// The serial link as fast as the host runs it: the virtual clock jumps to the UART's next event,
// so the UART and its 115200 bits a second cost no waiting, only the work of the device model,
// the interrupt delivery and the handler. Reports bytes a second of host time and the share of
// that time spent inside the handler.
#include <chrono>

#include "serial_bench.h"

namespace {

constexpr size_t burst_bytes = 64 * 1024;
constexpr uint64_t character_counts = (virtual_pc::pit_input_hz * 10 + 57600) / 115200;

double handler_seconds = 0;

// The installed handler, timed.
void timed_fifo_service() {
    const auto start = std::chrono::steady_clock::now();
    zfifoservice();
    handler_seconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void open_timed() {
    virtual_pc::use_virtual_clock();
    open_com1_at_115200();
    set_vector(zlinkirq + 8, {timed_fifo_service, code_selector()});
}

void receive_unthrottled(benchmark::State &state) {
    open_timed();
    uint8_t expected = uint8_t(open_com1_at_115200().next);
    zclearinbound();
    handler_seconds = 0;
    double wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (size_t got = 0; got < burst_bytes;) {
            if (take_in_order(expected)) {
                ++got;
            } else {
                virtual_pc::advance_clock(16 * character_counts);
            }
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * burst_bytes));
    state.counters["handler_share"] = handler_seconds / wall;
}
BENCHMARK(receive_unthrottled)->Unit(benchmark::kMillisecond)->UseRealTime();

void send_unthrottled(benchmark::State &state) {
    open_timed();
    endless_far_end &far_end = open_com1_at_115200();
    static uint8_t block[1024];
    handler_seconds = 0;
    double wall = 0;
    for (auto _ : state) {
        const uint64_t first = far_end.taken;
        const auto start = std::chrono::steady_clock::now();
        for (size_t queued = 0; queued < burst_bytes;) {
            if (zoutbound.count.load() + sizeof block > 4096) {
                virtual_pc::advance_clock(64 * character_counts);
                continue;
            }
            zsendbytes(block, sizeof block);
            queued += sizeof block;
        }
        while (far_end.taken - first < burst_bytes)
            virtual_pc::advance_clock(64 * character_counts);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * burst_bytes));
    state.counters["handler_share"] = handler_seconds / wall;
}
BENCHMARK(send_unthrottled)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

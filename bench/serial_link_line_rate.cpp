// The serial link at its line rate: 115200 bits a second through the UART on real time, the
// handler run by the machine's interrupt delivery thread while the program takes the bytes
// (sleeping a millisecond whenever the queue is empty). Reports the bytes a second of host time
// and the share of one core that the interrupt path (the delivery thread: device steps,
// interrupt acknowledge, the handler) takes.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "serial_bench.h"

namespace {

void receive_at_115200(benchmark::State &state) {
    setenv("ZBK_FRONTEND", "none", 1);
    open_com1_at_115200();
    constexpr size_t bytes = 16 * 1024;
    zclearinbound();
    double process_cpu = 0, program_cpu = 0, wall = 0;
    for (auto _ : state) {
        const double cpu_start = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID);
        const double thread_start = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
        const auto start = std::chrono::steady_clock::now();
        size_t got = 0;
        while (got < bytes) {
            const int32_t byte = zreceivebyte();
            if (byte < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            ++got;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        program_cpu += cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - thread_start;
        process_cpu += cpu_seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu_start;
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
    state.counters["host_bytes_per_second"] = double(state.iterations() * bytes) / wall;
    state.counters["interrupt_path_cpu_share"] = (process_cpu - program_cpu) / wall;
}
BENCHMARK(receive_at_115200)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Decoding every frame of a 320x200 animation from memory: the toolkit's player (loaded with
// play mode 1, drawing to the screen, colours to the DAC) next to libavcodec's FLIC decoder and
// Allegro 4's FLI player on the same file. One iteration is one frame; each decoder runs round
// its ring (the ring frame included), so all three decode the same sequence of frames.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_screen.h"
#include "flic_peers/flic_peers.h"

namespace {

std::vector<uint8_t> file_bytes(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void toolkit_player(benchmark::State &state, const std::string &path) {
    benchmark_screen();
    zflicdest = ztargetbits;
    if (zbeginflic(path.c_str(), 1, 1) != 0) return state.SkipWithError("cannot open");
    for (auto _ : state) {
        const int status = zplayflicframe();
        if (status != 0 && status != 6) return state.SkipWithError("a frame fails");
        benchmark::DoNotOptimize(ztargetbits[0]);
    }
    zendflic();
    state.SetItemsProcessed(state.iterations());
}

// One of the other decoders, opened on the file's bytes in memory.
void peer_decoder(benchmark::State &state, const std::string &path,
                  std::unique_ptr<flic_peer> (*open)(std::vector<uint8_t> &)) {
    std::vector<uint8_t> file = file_bytes(path);
    const std::unique_ptr<flic_peer> decoder = open(file);
    if (!decoder) return state.SkipWithError("the decoder refuses the file");
    for (auto _ : state) {
        if (!decoder->next_frame()) return state.SkipWithError("a frame fails");
        benchmark::DoNotOptimize(decoder->first_pixel());
    }
    state.SetItemsProcessed(state.iterations());
}

// Each decoder on our own two animations and, where the public samples are there, on a long
// FLI made by the format's own tools.
const bool registered = [] {
    std::vector<std::pair<std::string, std::string>> files = {{"zbk_fli", ZBK_DATA_DIR "/zbk.fli"},
                                                              {"zbk_flc", ZBK_DATA_DIR "/zbk.flc"}};
    const std::string sample = ZBK_SOURCE_DIR "/../shared/samples/flic/a.fli";
    if (std::filesystem::exists(sample)) files.push_back({"sample_a_fli", sample});
    for (const auto &[name, path] : files) {
        benchmark::RegisterBenchmark(("toolkit/" + name).c_str(), toolkit_player, path);
        benchmark::RegisterBenchmark(("libavcodec/" + name).c_str(), peer_decoder, path,
                                     open_libavcodec_flic);
        benchmark::RegisterBenchmark(("allegro4/" + name).c_str(), peer_decoder, path,
                                     open_allegro_fli);
    }
    return true;
}();

} // namespace

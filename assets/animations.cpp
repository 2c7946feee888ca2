// The animation player's files: zbk.fli and zbk.flc, drawn procedurally, and the fixtures of its
// tests. Beside each animation the fixture directory gets NAME.frames, the picture and palette
// every frame must leave behind (the ring frame's is the first frame's again), and the
// generator plays every animation back through the toolkit to check that it does.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "builders.h"
#include "flic_writer.h"
#include "generator_support.h"

namespace {

namespace fs = std::filesystem;

constexpr int screen_width = 320, screen_height = 200;

// What a frame leaves behind: the picture and, once a colour chunk has come, the palette.
struct expected_frame {
    picture_bytes picture;
    std::optional<palette_bytes> colours;
};

// An animation being written, frame by frame, with what each frame must show.
struct recording {
    flic_writer writer;
    picture_bytes picture;
    std::optional<palette_bytes> colours;
    std::vector<expected_frame> frames;

    recording(flic_kind kind, int width, int height, int speed)
        : writer(kind, width, height, speed), picture(size_t(width) * size_t(height), 0) {}

    void frame(const std::vector<chunk_bytes> &chunks, const picture_bytes &now,
               const std::optional<palette_bytes> &now_colours) {
        writer.add_frame(chunks);
        picture = now;
        if (now_colours) colours = now_colours;
        frames.push_back({picture, colours});
    }
    // Not a frame: the player passes over it.
    void prefix_frame() { writer.add_prefix_frame(std::vector<uint8_t>(32, 0)); }
    // The colour chunk that turns the palette shown into `now`, if any entry differs.
    std::vector<chunk_bytes> colour_change(const palette_bytes &now) const {
        if (colours && *colours == now) return {};
        return {writer.colour_chunk(colours ? &*colours : nullptr, now)};
    }
    // The ring frame, a delta from the last picture back to the first.
    void ring(bool word_delta) {
        const expected_frame &first = frames[first_picture_frame()];
        std::vector<chunk_bytes> chunks = colour_change(*first.colours);
        chunks.push_back(word_delta ? writer.word_delta_chunk(picture, first.picture)
                                    : writer.byte_delta_chunk(picture, first.picture));
        frame(chunks, first.picture, first.colours);
    }
    size_t first_picture_frame() const {
        size_t n = 0;
        while (n < frames.size() && !frames[n].colours) ++n;
        return n;
    }
};

// A frame: the colour change to `colours` and one image chunk.
void add_frame(recording &r, const picture_bytes &now, const palette_bytes &colours,
               chunk_bytes image) {
    std::vector<chunk_bytes> chunks = r.colour_change(colours);
    chunks.push_back(std::move(image));
    r.frame(chunks, now, colours);
}

// Drawing on a picture, clipped at its edges.
struct canvas {
    int width, height;
    picture_bytes pixels;

    canvas(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0) {}
    void put(int x, int y, uint8_t colour) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[size_t(y) * size_t(width) + size_t(x)] = colour;
    }
    void box(int x1, int y1, int x2, int y2, uint8_t colour) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) put(x, y, colour);
    }
    // A disc shaded from its rim (shade 3) to a light spot up and left of its centre.
    void ball(int cx, int cy, int radius, hue ramp) {
        for (int y = -radius; y <= radius; ++y) {
            for (int x = -radius; x <= radius; ++x) {
                if (x * x + y * y > radius * radius) continue;
                const int dx = x + radius / 3, dy = y + radius / 3;
                const int shade = 14 - std::min(11, 12 * (dx * dx + dy * dy) / (radius * radius));
                put(cx + x, cy + y, master_shade(ramp, shade));
            }
        }
    }
};

// The FLI's scene: a sky of bands over striped ground, a sun, and a ball bouncing across.
picture_bytes fli_scene(int frame) {
    canvas c(screen_width, screen_height);
    for (int y = 0; y < 150; ++y) c.box(0, y, screen_width - 1, y, master_shade(hue::sky, y / 10));
    for (int y = 150; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            c.put(x, y, master_shade(hue::green, 4 + ((x + y * 3) / 12) % 6));
    c.ball(260, 40, 22, hue::yellow);
    const int x = 24 + frame * 12;
    const int hop = frame % 8 - 4;
    c.ball(x, 134 - (16 - hop * hop) * 6, 14, hue::red);
    return c.pixels;
}

// The FLC's scene: a noisy, striped wall, a solid block sliding down it and a textured tile
// moving across (so that the deltas hold repeated words and copied ones).
picture_bytes flc_scene(int frame) {
    canvas c(screen_width, screen_height);
    pattern_generator noise(0xf1c);
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            c.put(x, y,
                  master_shade((x + y) / 40 % 2 ? hue::blue : hue::violet, 2 + noise.below(3)));
    c.box(40, 10 + frame * 5, 99, 49 + frame * 5, master_shade(hue::orange, 10));
    pattern_generator texture(7);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            c.put(180 + x - frame * 4, 120 + y, master_shade(hue::lime, texture.below(16)));
    return c.pixels;
}

// A darker master palette: the FLI's change of light.
palette_bytes dusk_palette() {
    palette_bytes p = master_palette();
    for (int shade = 0; shade < 16; ++shade) {
        const size_t at = 3 * size_t(master_shade(hue::sky, shade));
        for (size_t c = 0; c < 3; ++c) p[at + c] = uint8_t(p[at + c] / 2);
    }
    return p;
}

constexpr int fli_frames = 24, fli_dusk_frame = 8, fli_black_frame = 16;
constexpr int flc_frames = 30, flc_raw_frame = 15;

recording zbk_fli() {
    recording r(flic_kind::fli, screen_width, screen_height, 5);
    const picture_bytes black(size_t(screen_width) * screen_height, 0);
    for (int n = 1; n <= fli_frames; ++n) {
        const picture_bytes scene = n == fli_black_frame ? black : fli_scene(n);
        const palette_bytes colours = n < fli_dusk_frame ? master_palette() : dusk_palette();
        if (n == 1)
            add_frame(r, scene, colours, r.writer.byte_run_chunk(scene));
        else if (n == fli_black_frame)
            add_frame(r, scene, colours, r.writer.black_chunk());
        else
            add_frame(r, scene, colours, r.writer.byte_delta_chunk(r.picture, scene));
    }
    r.ring(false);
    return r;
}

recording zbk_flc() {
    recording r(flic_kind::flc, screen_width, screen_height, 40);
    const palette_bytes colours = master_palette();
    for (int n = 1; n <= flc_frames; ++n) {
        const picture_bytes scene = flc_scene(n);
        if (n == 1) {
            r.frame({r.writer.colour_chunk(nullptr, colours), r.writer.stamp_chunk(scene),
                     r.writer.byte_run_chunk(scene)},
                    scene, colours);
        } else if (n == flc_raw_frame) {
            add_frame(r, scene, colours, r.writer.raw_chunk(scene));
        } else {
            add_frame(r, scene, colours, r.writer.word_delta_chunk(r.picture, scene));
        }
    }
    r.ring(true);
    return r;
}

// A small picture of diagonal bands whose phase moves with `frame`.
picture_bytes bands(int width, int height, int frame) {
    canvas c(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            c.put(x, y, master_shade(hue((x + y + frame * 3) / 8 % 14), (x * 3 + y) % 16));
    return c.pixels;
}

// 100x50 in raw copies: smaller than the screen.
recording small_flc() {
    recording r(flic_kind::flc, 100, 50, 40);
    for (int n = 1; n <= 3; ++n) {
        const picture_bytes scene = bands(100, 50, n);
        add_frame(r, scene, master_palette(), r.writer.raw_chunk(scene));
    }
    const picture_bytes first = r.frames.front().picture;
    add_frame(r, first, master_palette(), r.writer.raw_chunk(first));
    return r;
}

// An odd width, whose last column only the word delta's last-pixel opcode reaches.
recording odd_width_flc() {
    recording r(flic_kind::flc, 101, 60, 40);
    for (int n = 1; n <= 5; ++n) {
        picture_bytes scene = bands(101, 60, n);
        for (int y = 0; y < 60; ++y) scene[size_t(y) * 101 + 100] = uint8_t(n * 10 + y % 3);
        add_frame(r, scene, master_palette(),
                  n == 1 ? r.writer.byte_run_chunk(scene)
                         : r.writer.word_delta_chunk(r.picture, scene));
    }
    r.ring(true);
    return r;
}

// A prefix chunk before the first frame, which the player passes over.
recording prefix_flc() {
    recording r(flic_kind::flc, 64, 40, 40);
    r.prefix_frame();
    for (int n = 1; n <= 3; ++n) {
        const picture_bytes scene = bands(64, 40, n);
        add_frame(r, scene, master_palette(),
                  n == 1 ? r.writer.byte_run_chunk(scene)
                         : r.writer.word_delta_chunk(r.picture, scene));
    }
    r.ring(true);
    return r;
}

// Four scenes half a second apart, for watching chosen frames of a running player.
recording slow_flc() {
    recording r(flic_kind::flc, screen_width, screen_height, 500);
    for (int n = 1; n <= 4; ++n) {
        const picture_bytes scene = fli_scene(n * 5);
        add_frame(r, scene, master_palette(),
                  n == 1 ? r.writer.byte_run_chunk(scene)
                         : r.writer.word_delta_chunk(r.picture, scene));
    }
    r.ring(true);
    return r;
}

std::vector<uint8_t> frame_dump(const recording &r) {
    std::vector<uint8_t> dump;
    for (const expected_frame &f : r.frames) {
        dump.push_back(f.colours ? 1 : 0);
        const palette_bytes colours = f.colours.value_or(palette_bytes{});
        dump.insert(dump.end(), colours.begin(), colours.end());
        dump.insert(dump.end(), f.picture.begin(), f.picture.end());
    }
    return dump;
}

// Plays the file from memory into a block and checks every frame against the recording.
void require_plays_back(const fs::path &path, const recording &r) {
    const owned_block target = new_block(screen_width, screen_height);
    zselecttarget(target.get());
    zflicdest = ztargetbits;
    const std::string name = path.string();
    require(zbeginflic(name.c_str(), 1, 1) == 0, "the player refuses " + name);
    for (size_t n = 0; n < r.frames.size(); ++n) {
        const int status = zplayflicframe();
        require(status == 0 || status == 6, name + ": frame " + std::to_string(n + 1) + " fails");
        bool same = true;
        for (int y = 0; y < r.writer.height(); ++y) {
            const uint8_t *row = ztargetbits + y * screen_width;
            same = same && std::equal(row, row + r.writer.width(),
                                      r.frames[n].picture.begin() + long(y) * r.writer.width());
        }
        palette_bytes shown{};
        zpullpalette(0, 255, shown.data());
        same = same && (!r.frames[n].colours || *r.frames[n].colours == shown);
        require(same, name + ": frame " + std::to_string(n + 1) + " plays back changed");
    }
    zendflic();
    zselectscreen();
}

void write_recording(const fs::path &path, const fs::path &fixture_dir, const recording &r) {
    write_file_bytes(path, r.writer.file_bytes());
    write_file_bytes(fixture_dir / (path.filename().string() + ".frames"), frame_dump(r));
    require_plays_back(path, r);
}

// Files the player must refuse or stop at, each with a frame to show that it got that far.
void write_bad_fixtures(const fs::path &fixture_dir) {
    const palette_bytes colours = master_palette();
    const auto one_frame = [&](flic_kind kind, int width, int height) {
        flic_writer w(kind, width, height, 5);
        const picture_bytes scene(size_t(width) * size_t(height), 3);
        w.add_frame({w.colour_chunk(nullptr, colours), w.byte_run_chunk(scene)});
        w.add_frame({w.black_chunk()});
        return w;
    };
    write_file_bytes(fixture_dir / "wide.fli", one_frame(flic_kind::fli, 321, 200).file_bytes());
    write_file_bytes(fixture_dir / "tall.fli", one_frame(flic_kind::fli, 320, 201).file_bytes());
    write_file_bytes(fixture_dir / "magic.fli",
                     one_frame(flic_kind::fli, 64, 40).file_bytes_with_magic(0xAF13));

    // Frame 2 draws new bands, then holds a chunk of type 5 before a black chunk.
    flic_writer unknown(flic_kind::flc, 64, 40, 40);
    const picture_bytes first = bands(64, 40, 1), second = bands(64, 40, 2);
    unknown.add_frame({unknown.colour_chunk(nullptr, colours), unknown.byte_run_chunk(first)});
    unknown.add_frame({unknown.byte_run_chunk(second),
                       flic_writer::chunk_of_type(5, std::vector<uint8_t>(10, 0)),
                       unknown.black_chunk()});
    unknown.add_frame({unknown.byte_run_chunk(first)});
    write_file_bytes(fixture_dir / "chunk5.flc", unknown.file_bytes());

    // Frame 2's magic is no frame's; its chunks draw the second bands.
    flic_writer bad(flic_kind::fli, 64, 40, 5);
    bad.add_frame({bad.colour_chunk(nullptr, colours), bad.byte_run_chunk(first)});
    bad.add_frame_with_magic(0x1234, {bad.byte_run_chunk(second)});
    bad.add_frame({bad.byte_run_chunk(first)});
    write_file_bytes(fixture_dir / "badframe.fli", bad.file_bytes());
}

} // namespace

void write_animation_files(const fs::path &data_dir, const fs::path &fixture_dir) {
    write_recording(data_dir / "zbk.fli", fixture_dir, zbk_fli());
    write_recording(data_dir / "zbk.flc", fixture_dir, zbk_flc());
    write_recording(fixture_dir / "small.flc", fixture_dir, small_flc());
    write_recording(fixture_dir / "odd.flc", fixture_dir, odd_width_flc());
    write_recording(fixture_dir / "prefix.flc", fixture_dir, prefix_flc());
    write_recording(fixture_dir / "slow.flc", fixture_dir, slow_flc());
    write_bad_fixtures(fixture_dir);
}

// The sprite engine: one hundred numbered sprites drawn into a work buffer over a clean back
// buffer, moved and animated by small text scripts, with only each sprite's changed rectangle
// copied to the screen.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "zbk.h"

ZBK_MODULE(zspr);

spriterecord spritetable[100];
int16_t zlastsprite = 99;
block **zspriteimages = nullptr;
block *zspriteback = nullptr;
block *zspritework = nullptr;

namespace {

constexpr int sprite_count = 100;
constexpr int16_t repeat_marker = -1;
constexpr int16_t end_marker = -2;

// ---------------------------------------------------------------------------------------------
// Scripts

// Views of a script's fields where they lie in the record, so that one parser and one path step
// serve the x and the y path alike. They may alias the record's bytes.
#pragma pack(push, 1)
struct [[gnu::may_alias]] frame_fields {
    static constexpr int entries = 40;
    static constexpr bool ends_when_full = false;
    uint8_t on;
    int16_t images[entries];
    uint8_t delays[entries];
    uint8_t index;
    uint8_t wait;

    void reset() { index = 0, wait = delays[0]; }
    void store(int entry, int field, uint32_t value) {
        if (field == 0)
            images[entry] = static_cast<int16_t>(value);
        else
            delays[entry] = static_cast<uint8_t>(value);
    }
    void mark(int entry, int16_t marker) { images[entry] = marker; }
    // The end of the table counts as an end marker, so that a table without one stops there.
    int16_t image_at(int entry) const { return entry < entries ? images[entry] : end_marker; }
};

struct [[gnu::may_alias]] path_fields {
    static constexpr int entries = 15;
    static constexpr bool ends_when_full = true;
    uint8_t on;
    int16_t steps[entries];
    int16_t counts[entries];
    uint8_t delays[entries];
    uint8_t index;
    int16_t moves;
    uint8_t wait;

    void reset() { index = 0, wait = delays[0], moves = 0; }
    void store(int entry, int field, uint32_t value) {
        if (field == 0)
            steps[entry] = static_cast<int16_t>(value);
        else if (field == 1)
            counts[entry] = static_cast<int16_t>(value);
        else
            delays[entry] = static_cast<uint8_t>(value);
    }
    void mark(int entry, int16_t marker) { counts[entry] = marker; }
    int16_t count_at(int entry) const { return entry < entries ? counts[entry] : end_marker; }
};
#pragma pack(pop)

constexpr size_t frame_script = offsetof(spriterecord, frameson);
constexpr size_t x_path = offsetof(spriterecord, xpathon);
constexpr size_t y_path = offsetof(spriterecord, ypathon);

static_assert(sizeof(frame_fields) ==
              offsetof(spriterecord, framewait) + 1 - offsetof(spriterecord, frameson));
static_assert(offsetof(frame_fields, delays) ==
              offsetof(spriterecord, framedelays) - offsetof(spriterecord, frameson));
static_assert(offsetof(frame_fields, index) ==
              offsetof(spriterecord, frameindex) - offsetof(spriterecord, frameson));
static_assert(sizeof(path_fields) == offsetof(spriterecord, xwait) + 1 - x_path);
static_assert(sizeof(path_fields) == offsetof(spriterecord, ywait) + 1 - y_path);
static_assert(offsetof(path_fields, counts) == offsetof(spriterecord, xcounts) - x_path);
static_assert(offsetof(path_fields, counts) == offsetof(spriterecord, ycounts) - y_path);
static_assert(offsetof(path_fields, delays) == offsetof(spriterecord, xdelays) - x_path);
static_assert(offsetof(path_fields, delays) == offsetof(spriterecord, ydelays) - y_path);
static_assert(offsetof(path_fields, moves) == offsetof(spriterecord, xmoves) - x_path);
static_assert(offsetof(path_fields, moves) == offsetof(spriterecord, ymoves) - y_path);

template <typename Fields> Fields &script_of(spriterecord &s, size_t offset) {
    return *reinterpret_cast<Fields *>(reinterpret_cast<uint8_t *>(&s) + offset);
}

// One field of a tuple and the character that ended it ('\0' when the text ended, which is not
// used up). Any character but the separators and "-" counts as a digit by its code (a blank
// as -16), so that any text gives some value.
struct script_field {
    uint32_t value;
    char end;
};

script_field read_field(const char *&text) {
    script_field field{0, '\0'};
    bool negative = false;
    while (*text != '\0') {
        const char c = *text++;
        if (c == ',' || c == 'R' || c == ')') {
            field.end = c;
            break;
        }
        if (c == '-')
            negative = true;
        else
            field.value = field.value * 10 + (static_cast<uint8_t>(c) - uint32_t{'0'});
    }
    if (negative) field.value = 0 - field.value;
    return field;
}

// Parses the tuples of a script text into its tables, each followed by an end or repeat
// marker. A text that ends inside a tuple completes that tuple with the fields it holds.
template <typename Script> void parse_script(Script &script, const char *text) {
    script.reset();
    int entry = 0;
    while (text != nullptr && (text = std::strchr(text, '(')) != nullptr) {
        ++text;
        for (int field = 0;; ++field) {
            const script_field read = read_field(text);
            script.store(entry, field, read.value);
            if (read.end == ')' || read.end == '\0') break;
        }
        // Tuples beyond the table's capacity land on its last entry, which the marker covers.
        const bool full = ++entry == Script::entries;
        if (full) entry = Script::entries - 1;
        const bool stops = full && Script::ends_when_full;
        const bool repeats = *text == 'R' && !stops;
        script.mark(entry, repeats ? repeat_marker : end_marker);
        if (repeats || stops) return;
    }
}

// One step of a running frame script: the image it shows afterwards, or -1 while it waits.
int step_frames(frame_fields &f) {
    if (f.wait != 0) {
        --f.wait;
        return -1;
    }
    int index = (f.index < frame_fields::entries ? f.index : frame_fields::entries - 1) + 1;
    if (f.image_at(index) == repeat_marker) index = 0;
    if (f.image_at(index) == end_marker) {
        f.on = 0;
        if (index > 0) --index; // an entry 0 that is itself an end marker stays at entry 0
    }
    f.index = static_cast<uint8_t>(index);
    f.wait = f.delays[index];
    return static_cast<uint8_t>(f.images[index]);
}

// One step of a running path: the pixels it moves the sprite by (0 while it waits).
int16_t step_path(path_fields &p) {
    if (p.wait != 0) {
        --p.wait;
        return 0;
    }
    if (p.index >= path_fields::entries) p.index = path_fields::entries - 1;
    p.moves = static_cast<int16_t>(p.moves + 1);
    if (p.moves == p.counts[p.index]) {
        const int next = p.index + 1;
        const int16_t marker = p.count_at(next);
        if (marker == repeat_marker)
            p.index = 0;
        else if (marker == end_marker)
            p.on = 0; // the last entry moves once more
        else
            p.index = static_cast<uint8_t>(next);
        p.moves = 0;
    }
    p.wait = p.delays[p.index];
    return p.steps[p.index];
}

void step_scripts(spriterecord &s) {
    if (s.xpathon == 1)
        s.x = static_cast<int16_t>(s.x + step_path(script_of<path_fields>(s, x_path)));
    if (s.ypathon == 1)
        s.y = static_cast<int16_t>(s.y + step_path(script_of<path_fields>(s, y_path)));
    if (s.frameson == 1) {
        const int shown = step_frames(script_of<frame_fields>(s, frame_script));
        if (shown >= 0) s.image = static_cast<uint8_t>(shown);
    }
}

// ---------------------------------------------------------------------------------------------
// Sprites and rectangles

// Sprite numbers outside 0-99 name no sprite; the routines given one do nothing.
spriterecord *sprite_at(int number) {
    const int16_t n = as_int16(number);
    return n >= 0 && n < sprite_count ? &spritetable[n] : nullptr;
}

int highest_sprite() {
    return zlastsprite < sprite_count ? zlastsprite : sprite_count - 1;
}

bool engine_running() {
    return zspritework != nullptr && zspriteback != nullptr;
}

const block *image_of(const spriterecord &s) {
    return zspriteimages != nullptr ? zspriteimages[s.image] : nullptr;
}

// Inclusive corners; empty when a far corner lies before the near one.
struct rectangle {
    int32_t x1, y1, x2, y2;
    bool empty() const { return x2 < x1 || y2 < y1; }
};

// Where the sprite's image lies now; empty for a sprite without an image.
rectangle image_rectangle(const spriterecord &s) {
    const block *image = image_of(s);
    const int width = image ? image->width : 0, height = image ? image->height : 0;
    return {s.x, s.y, s.x + width - 1, s.y + height - 1};
}

rectangle last_rectangle(const spriterecord &s) {
    return {s.lastx1, s.lasty1, s.lastx2, s.lasty2};
}

void keep_last_rectangle(spriterecord &s, const rectangle &r) {
    s.lastx1 = r.x1, s.lasty1 = r.y1, s.lastx2 = r.x2, s.lasty2 = r.y2;
}

int32_t limited(int32_t value, int32_t low, int32_t high) {
    return value < low ? low : value > high ? high : value;
}

rectangle limited_to_clip(rectangle r) {
    if (r.x1 < zclipleft) r.x1 = zclipleft;
    if (r.x2 > zclipright) r.x2 = zclipright;
    if (r.y1 < zcliptop) r.y1 = zcliptop;
    if (r.y2 > zclipbottom) r.y2 = zclipbottom;
    return r;
}

rectangle joined(const rectangle &a, const rectangle &b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {a.x1 < b.x1 ? a.x1 : b.x1, a.y1 < b.y1 ? a.y1 : b.y1, a.x2 > b.x2 ? a.x2 : b.x2,
            a.y2 > b.y2 ? a.y2 : b.y2};
}

// An empty rectangle copies nothing: handed to the area copy, which orders the corners, it would
// read from outside the source.
void copy_rectangle(const rectangle &r, const block *source, block *destination) {
    if (!r.empty()) zcopyregion(r.x1, r.y1, r.x2, r.y2, source, r.x1, r.y1, destination);
}

// The union of where a sprite is now and where it was last, limited to the clip rectangle.
rectangle zmergedirty(const rectangle &now, const rectangle &last) {
    return limited_to_clip(joined(now, last));
}

// Copies each sprite's changed rectangle from the work buffer to the screen.
void zflushsprites() {
    for (int n = 0; n <= highest_sprite(); ++n) {
        spriterecord &s = spritetable[n];
        if (s.state == 0) continue;
        if (s.state == 2) s.state = 0; // a leaving sprite is output this once
        const rectangle now = image_rectangle(s);
        copy_rectangle(zmergedirty(now, last_rectangle(s)), zspritework, nullptr);
        keep_last_rectangle(s, now);
    }
}

// While it lives, the work buffer is the drawing target; afterwards the previous target's
// pixels and size are back, while the clip stays that of the whole work buffer, held to the
// previous target where that is smaller, so that the next drawing never passes its edges.
class work_buffer_target {
  public:
    work_buffer_target() : bits_(ztargetbits), width_(ztargetwidth), height_(ztargetheight) {
        zselecttarget(zspritework);
    }
    ~work_buffer_target() {
        ztargetbits = bits_;
        ztargetwidth = width_;
        ztargetheight = height_;
        zclipright = std::min<int16_t>(zclipright, as_int16(width_ - 1));
        zclipbottom = std::min<int16_t>(zclipbottom, as_int16(height_ - 1));
    }
    work_buffer_target(const work_buffer_target &) = delete;
    work_buffer_target &operator=(const work_buffer_target &) = delete;

  private:
    uint8_t *bits_;
    int16_t width_, height_;
};

void draw_sprites() {
    for (int n = 0; n <= highest_sprite(); ++n) {
        const spriterecord &s = spritetable[n];
        const block *image = image_of(s);
        if (s.state == 1 && image != nullptr) zpasteblock(s.x, s.y, image, 1);
    }
}

block *grab_whole_target() {
    return zgrabblock(0, 0, ztargetwidth - 1, ztargetheight - 1);
}

template <typename Script> void parse_into(int sprite, size_t offset, const char *text) {
    if (spriterecord *s = sprite_at(sprite)) parse_script(script_of<Script>(*s, offset), text);
}

// Sets a run flag of the sprite, if the number names one.
void set_flag(int sprite, uint8_t spriterecord::*flag, uint8_t value) {
    if (spriterecord *s = sprite_at(sprite)) s->*flag = value;
}

// Whether the span starting at b_start touches or overlaps the one starting at a_start.
bool spans_touch(int a_start, int a_size, int b_start, int b_size) {
    return a_start - b_size <= b_start && b_start <= a_start + a_size;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The engine

void zstartsprites(block **images) {
    zspriteimages = images;
    zlastsprite = sprite_count - 1;
    for (spriterecord &s : spritetable) s.state = 0;
    if (zspritework == nullptr) zspritework = grab_whole_target();
    if (zspriteback == nullptr) zspriteback = grab_whole_target();
}

void zstopsprites() {
    for (spriterecord &s : spritetable) s.state = 0;
    zdiscardblock(zspritework);
    zspritework = nullptr;
    zdiscardblock(zspriteback);
    zspriteback = nullptr;
}

void zactivatesprite(int sprite, int x, int y, int image) {
    spriterecord *s = sprite_at(sprite);
    if (s == nullptr) return;
    s->x = as_int16(x);
    s->y = as_int16(y);
    s->image = static_cast<uint8_t>(image);
    s->state = 1;
    rectangle r = image_rectangle(*s);
    if (!r.empty()) {
        r.x1 = limited(r.x1, zclipleft, ztargetwidth - 1);
        r.x2 = limited(r.x2, zclipleft, ztargetwidth - 1);
        r.y1 = limited(r.y1, zcliptop, ztargetheight - 1);
        r.y2 = limited(r.y2, zcliptop, ztargetheight - 1);
    }
    keep_last_rectangle(*s, r);
}

void zretiresprite(int sprite) {
    spriterecord *s = sprite_at(sprite);
    if (s != nullptr && s->state == 1) s->state = 2;
}

void zwipesprites() {
    if (!engine_running()) return;
    const work_buffer_target target;
    for (int n = 0; n <= highest_sprite(); ++n) {
        const spriterecord &s = spritetable[n];
        if (s.state == 1)
            copy_rectangle(limited_to_clip(last_rectangle(s)), zspriteback, zspritework);
    }
}

void zadvancesprites(int count) {
    if (!engine_running()) return;
    {
        const work_buffer_target target;
        for (int16_t steps = as_int16(count); steps > 0; --steps) {
            for (int n = 0; n <= highest_sprite(); ++n) {
                if (spritetable[n].state == 1) step_scripts(spritetable[n]);
            }
        }
        draw_sprites();
    }
    zflushsprites();
}

int16_t ztouchsprites(int a, int b) {
    const spriterecord *first = sprite_at(a), *second = sprite_at(b);
    if (first == nullptr || second == nullptr || first->state != 1 || second->state != 1) return 0;
    const block *first_image = image_of(*first), *second_image = image_of(*second);
    if (first_image == nullptr || second_image == nullptr) return 0;
    return spans_touch(first->x, first_image->width, second->x, second_image->width) &&
           spans_touch(first->y, first_image->height, second->y, second_image->height);
}

// ---------------------------------------------------------------------------------------------
// Script operations

void zscriptframes(int sprite, const char *text) {
    parse_into<frame_fields>(sprite, frame_script, text);
}
void zrunframes(int sprite) {
    set_flag(sprite, &spriterecord::frameson, 1);
}
void zhaltframes(int sprite) {
    set_flag(sprite, &spriterecord::frameson, 0);
}
void zscriptpathx(int sprite, const char *text) {
    parse_into<path_fields>(sprite, x_path, text);
}
void zrunpathx(int sprite) {
    set_flag(sprite, &spriterecord::xpathon, 1);
}
void zhaltpathx(int sprite) {
    set_flag(sprite, &spriterecord::xpathon, 0);
}
void zscriptpathy(int sprite, const char *text) {
    parse_into<path_fields>(sprite, y_path, text);
}
void zrunpathy(int sprite) {
    set_flag(sprite, &spriterecord::ypathon, 1);
}
void zhaltpathy(int sprite) {
    set_flag(sprite, &spriterecord::ypathon, 0);
}

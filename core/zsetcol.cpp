// The palette in memory, the VGA DAC and the current drawing colour.
#include "zbk.h"

ZBK_MODULE(zsetcol);

namespace {

constexpr uint16_t dac_read_index_port = 0x3C7;
constexpr uint16_t dac_write_index_port = 0x3C8;
constexpr uint16_t dac_data_port = 0x3C9;
constexpr uint8_t dac_component_max = 63;

uint8_t limited_component(uint8_t value) {
    return value > dac_component_max ? dac_component_max : value;
}

} // namespace

void zstorergb(uint8_t index, uint8_t red, uint8_t green, uint8_t blue, uint8_t *p) {
    uint8_t *entry = p + 3 * index;
    entry[0] = limited_component(red);
    entry[1] = limited_component(green);
    entry[2] = limited_component(blue);
}

void zpickcolor(uint8_t colour) {
    zcolor = colour;
}

void zpushpalette(uint8_t first, uint8_t last, const uint8_t *p) {
    port_out(dac_write_index_port, first);
    // The DAC advances its index itself; an int counter lets last = 255 end the loop.
    for (int i = first; i <= last; ++i)
        for (int component = 0; component < 3; ++component)
            port_out(dac_data_port, p[3 * i + component]);
}

void zpullpalette(uint8_t first, uint8_t last, uint8_t *p) {
    port_out(dac_read_index_port, first);
    for (int i = first; i <= last; ++i)
        for (int component = 0; component < 3; ++component)
            p[3 * i + component] = port_in(dac_data_port);
}

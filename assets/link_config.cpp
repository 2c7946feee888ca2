/*
 * Writes zlink.cfg, five newline-ended lines of which the last is empty, and reads it back to
 * compare its length.
 */
#include <string>
#include <vector>

#include "builders.h"
#include "generator_support.h"

void write_link_config(const std::filesystem::path &data_dir) {
    const std::string lines = "ATZ\nATH0\n9600\n1\n\n";
    write_file_bytes(data_dir / "zlink.cfg", std::vector<uint8_t>(lines.begin(), lines.end()));
    require(read_file_bytes(data_dir / "zlink.cfg").size() == lines.size(),
            "zlink.cfg did not come out whole");
}

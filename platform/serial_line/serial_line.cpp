/*
 * Reads environment variables and builds the serial peer they select. Values are checked before a
 * peer is made, and the first bad one ends the process through refuse. The number list is read
 * only for the modem, so a malformed list does not stop the other kinds.
 */
#include "serial_line.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "hayes_modem.h"
#include "null_modem.h"

namespace virtual_pc {
namespace {

constexpr int bad_setting_exit_code = 2;
constexpr const char *default_address = "127.0.0.1:5038";

// A variable that is set but empty counts as unset.
std::string setting(const char *name, const char *fallback) {
    const char *value = std::getenv(name);
    return value && *value ? value : fallback;
}

[[noreturn]] void refuse(const char *name, const std::string &value, const char *expected) {
    std::fprintf(stderr, "virtual PC: %s is \"%s\"; it may be %s\n", name, value.c_str(), expected);
    std::exit(bad_setting_exit_code);
}

network_address address_setting(const char *name, const std::string &text) {
    auto address = parse_network_address(text);
    if (!address) refuse(name, text, "host:port");
    return *address;
}

// "5551234=127.0.0.1:5038,5559876=bbs.example:23"
std::map<std::string, network_address> modem_directory() {
    const char *name = "ZBK_MODEM_NUMBERS";
    const std::string text = setting(name, "");
    std::map<std::string, network_address> directory;
    for (size_t start = 0; start < text.size();) {
        // The last entry has no comma after it, so min turns npos into the text's length. In
        // "1=a:5,2=b:6" the first entry ends at 5 and the next starts at 6. A trailing comma is
        // accepted; an empty entry between commas is refused.
        const size_t end = std::min(text.find(',', start), text.size());
        const std::string entry = text.substr(start, end - start);
        const size_t equals = entry.find('=');
        if (equals == std::string::npos || equals == 0)
            refuse(name, text, "a list of number=host:port separated by commas");
        // A number listed twice keeps its last address.
        directory[entry.substr(0, equals)] = address_setting(name, entry.substr(equals + 1));
        start = end + 1;
    }
    return directory;
}

} // namespace

std::unique_ptr<serial_peer> serial_peer_from_settings(std::function<void()> changed) {
    const std::string kind = setting("ZBK_SERIAL", "null-modem");
    // Returns before the address is read, so a bad address does not matter here.
    if (kind == "none") return nullptr;
    const network_address address =
        address_setting("ZBK_SERIAL_ADDRESS", setting("ZBK_SERIAL_ADDRESS", default_address));
    if (kind == "null-modem") return std::make_unique<null_modem_cable>(address, changed);
    if (kind == "modem") return std::make_unique<hayes_modem>(address, modem_directory(), changed);
    refuse("ZBK_SERIAL", kind, "null-modem, modem or none");
}

} // namespace virtual_pc

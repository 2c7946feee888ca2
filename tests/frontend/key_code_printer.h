// Shows key codes as "E0 48" in test failures.
#pragma once

#include "key_names.h"

#include <cstdio>
#include <ostream>

namespace frontend {

inline void PrintTo(const key_code &key, std::ostream *out) {
    char text[8];
    std::snprintf(text, sizeof text, "%s%02X", key.extended ? "E0 " : "", key.scan_code);
    *out << text;
}

} // namespace frontend

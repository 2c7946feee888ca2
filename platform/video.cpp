#include "video.h"

namespace virtual_pc {

void install_video() {}

} // namespace virtual_pc

// Linked into the host tools that run the toolkit (the generator, the tests, the benchmarks and
// the fuzz targets), never into a program: they name their own files by host paths.
#include "machine.h"

namespace {

const bool host_paths_on = (virtual_pc::use_host_paths(true), true);

} // namespace

// Linked into every windowed test program: no leak reports (Qt keeps memory until the end of
// the process), for the test program itself and for the programs it starts. Only a
// sanitized build reads either.
#include <stdlib.h>

extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

const int kChildrenWithoutLeakReports = setenv("ASAN_OPTIONS", "detect_leaks=0", 0);

}  // namespace

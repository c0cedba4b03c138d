// The libFuzzer entry of a harness. Besides libFuzzer's own arguments it takes
// "--write-seeds DIR", which writes the harness's seeds into DIR and exits.
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>

#include "fuzz/fuzz_run.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int i = 1; i + 1 < *argc; ++i) {
        if (std::strcmp((*argv)[i], "--write-seeds") == 0) {
            try {
                tamvok::fuzz::write_seeds((*argv)[i + 1]);
            } catch (const std::exception& e) {
                std::cerr << "cannot write the seeds: " << e.what() << "\n";
                std::exit(1);
            }
            std::exit(0);
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tamvok::fuzz::run_one(data, size);
    return 0;
}

// The regression check of a harness in the ordinary build: runs it over its seeds and over
// every file in the folders (or the files) named on the command line, such as the saved
// reproducers of fuzz/regressions/<harness>/. "--write-seeds DIR" writes the seeds instead.
//
// A run that fails aborts the program (an uncaught exception or a sanitizer report), after
// the name of the input it was running.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_run.h"

namespace fs = std::filesystem;

namespace {

void run(const std::string& name, const std::string& bytes) {
    std::cout << "  " << name << std::endl;
    tamvok::fuzz::run_one(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string file_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 2 && args[0] == "--write-seeds") {
            tamvok::fuzz::write_seeds(args[1]);
            return 0;
        }
        int count = 0;
        std::cout << "seeds:" << std::endl;
        for (const tamvok::fuzz::Seed& seed : tamvok::fuzz::make_seeds()) {
            run(seed.name, seed.bytes);
            ++count;
        }
        for (const std::string& arg : args) {
            std::vector<fs::path> files;
            if (fs::is_directory(arg)) {
                for (const fs::directory_entry& e : fs::directory_iterator(arg)) {
                    if (e.is_regular_file() && e.path().filename().string()[0] != '.') {
                        files.push_back(e.path());
                    }
                }
                std::sort(files.begin(), files.end());
            } else if (fs::exists(arg)) {
                files.push_back(arg);
            }
            if (!files.empty()) std::cout << arg << ":" << std::endl;
            for (const fs::path& file : files) {
                run(file.filename().string(), file_bytes(file));
                ++count;
            }
        }
        std::cout << count << " inputs read without a fault" << std::endl;
        return count > 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "fuzz check: " << e.what() << std::endl;
        return 1;
    }
}

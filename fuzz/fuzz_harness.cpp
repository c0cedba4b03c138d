/*
 * Runs a harness over one input at a time and supplies its seeds and scratch files. Each run
 * empties the run folder, wraps the bytes in an Input and calls the harness's input function,
 * where a format error counts as a refusal and other exceptions pass through. Seeds come from the
 * harness's seed function, which gets a sample archive built on first use. The archive and run
 * folders are static, named after the process and deleted by one exit handler, so runs within a
 * process share a folder and must not overlap.
 */
#include "fuzz/fuzz_harness.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "formats/format_error.h"
#include "fuzz/fuzz_run.h"
#include "tools/sample_archive.h"

namespace tamvok::fuzz {

namespace fs = std::filesystem;

namespace {

// A folder of this process under the system's temporary folder, removed at exit.
fs::path process_folder(const std::string& what) {
    fs::path folder =
        fs::temp_directory_path() / ("tamvok_fuzz_" + what + "_" + std::to_string(::getpid()));
    // A killed process may have left a folder under the same process id, so old contents go first.
    // The error code keeps this removal from throwing, whereas a failure to create the folder does
    // throw.
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    return folder;
}

std::vector<fs::path>& folders_to_remove() {
    static std::vector<fs::path> folders;
    return folders;
}

void remove_folders() {
    for (const fs::path& folder : folders_to_remove()) {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
}

fs::path owned_folder(const std::string& what) {
    fs::path folder = process_folder(what);
    // The emptiness test registers the handler just once. It also constructs the static vector
    // before the atexit call, so the vector is destroyed only after the handler has run.
    if (folders_to_remove().empty()) std::atexit(remove_folders);
    folders_to_remove().push_back(folder);
    return folder;
}

// Folds ASCII letters only, independent of the locale, and leaves bytes above 127 alone.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool ends_with_nocase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        if (lower(text[text.size() - suffix.size() + i]) != lower(suffix[i])) return false;
    }
    return true;
}

}  // namespace

fs::path source_folder() {
    return fs::path(TAMVOK_SOURCE);
}

std::string SampleArchive::bytes(const fs::path& file) const {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<fs::path> SampleArchive::files(const fs::path& folder, std::string_view suffix) const {
    std::vector<fs::path> found;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
        if (e.is_regular_file() && ends_with_nocase(e.path().filename().string(), suffix)) {
            found.push_back(e.path());
        }
    }
    // Directory iteration has no defined order, so sorting keeps the seed order repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

const SampleArchive& SampleArchive::get() {
    // If the build throws, the static stays uninitialised and the next call tries again.
    static const SampleArchive archive = [] {
        SampleArchive a;
        a.root_ = owned_folder("archive") / "sample";
        sample::SampleOptions options;
        options.folder = a.root_;
        options.size = sample::ArchiveSize::Small;
        sample::build_sample_archive(options);
        return a;
    }();
    return archive;
}

std::vector<std::string> Input::parts(size_t n) const {
    std::vector<std::string> out;
    std::string_view rest = text();
    // Stops one part short of n so the remainder stays whole: with n = 2, a, b and c joined by
    // separators give a, then b and c still joined. The resize below pads missing parts with empty
    // strings.
    while (out.size() + 1 < n) {
        size_t at = rest.find(kPartSeparator);
        if (at == std::string_view::npos) break;
        out.emplace_back(rest.substr(0, at));
        rest.remove_prefix(at + kPartSeparator.size());
    }
    out.emplace_back(rest);
    out.resize(n);
    return out;
}

const fs::path& Input::folder() {
    static const fs::path folder = owned_folder("run");
    return folder;
}

fs::path Input::write(std::string_view name, std::string_view bytes) {
    fs::path file = folder() / std::string(name);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the test flushes the buffer, so a late write failure is noticed too. The
    // exception is no format error, so it fails the run.
    out.close();
    if (!out) throw std::runtime_error("fuzz: cannot write " + file.string());
    return file;
}

std::string join_parts(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += kPartSeparator;
        out += parts[i];
    }
    return out;
}

uint8_t input_byte(const Input& input, size_t i) {
    // The empty test also prevents a modulo by zero. With 3 bytes, index 4 reads byte 1.
    return input.size() == 0 ? 0 : input.data()[i % input.size()];
}

void clear_run_folder() {
    std::error_code ec;
    // Deletes the contents but keeps the folder, whose path is cached and which is created only
    // once.
    for (fs::directory_iterator it(Input::folder(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ignored;
        fs::remove_all(it->path(), ignored);
    }
}

void run_one(const uint8_t* data, size_t size) {
    // Files left by the previous input could change this result, so clearing comes first.
    clear_run_folder();
    Input input(data, size);
    try {
        tamvok_fuzz_input(input);
    } catch (const formats::FormatError& e) {
        // The reader refused the input with the suite's own format error.
        static const bool verbose = std::getenv("TAMVOK_FUZZ_VERBOSE") != nullptr;
        if (verbose) std::cerr << "    refused: " << e.what() << "\n";
    }
}

Seeds make_seeds() {
    return tamvok_fuzz_seeds(SampleArchive::get());
}

void write_seeds(const fs::path& folder) {
    fs::create_directories(folder);
    for (const Seed& seed : make_seeds()) {
        std::ofstream out(folder / seed.name, std::ios::binary | std::ios::trunc);
        out.write(seed.bytes.data(), static_cast<std::streamsize>(seed.bytes.size()));
        if (!out) throw std::runtime_error("fuzz: cannot write seed " + seed.name);
    }
}

}  // namespace tamvok::fuzz

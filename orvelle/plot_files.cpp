/*
 * Makes file names and script lines from text found in the data, and writes output files that
 * appear under their own name only when complete. Names pass through frame_file_stem before they
 * reach the disk and through shell_quote before they reach the script. OutputFile is opened first
 * and then either committed, which renames the temporary file, or discarded, which the destructor
 * also does to a file still open.
 */
#include "orvelle/plot_files.h"

#include <system_error>

#include "formats/fields.h"

namespace tamvok::orvelle {

namespace fs = std::filesystem;

namespace {

bool allowed(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '.' || c == ',' || c == '-' || c == '_';
}

}  // namespace

std::string frame_file_stem(std::string_view text) {
    std::string stem(formats::trim(text));
    for (char& c : stem) {
        if (!allowed(c)) c = '_';
    }
    if (stem.empty()) return "_";
    if (stem.front() == '.' || stem.front() == '-') stem.front() = '_';
    return stem;
}

std::string FrameFileNames::next(std::string_view text) {
    const std::string stem = frame_file_stem(text);
    std::string name = stem + ".ps";
    // Counts up from 2 to the first free name: with "A.ps" and "A_2.ps" used, the stem "A" gives
    // "A_3.ps".
    for (int n = 2; used_.count(name) > 0; ++n) name = stem + "_" + std::to_string(n) + ".ps";
    used_.insert(name);
    return name;
}

std::string shell_quote(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

std::string conversion_line(std::string_view ps_name) {
    std::string_view stem = ps_name;
    if (stem.size() >= 3 && stem.substr(stem.size() - 3) == ".ps") {
        stem.remove_suffix(3);
    }
    return "convert " + shell_quote(ps_name) + " " + shell_quote(std::string(stem) + ".pdf");
}

OutputFile::~OutputFile() {
    if (out_.is_open()) discard();
}

bool OutputFile::open(const fs::path& path) {
    path_ = path;
    temp_ = path;
    temp_ += ".part";
    out_.open(temp_, std::ios::binary | std::ios::trunc);
    return out_.is_open();
}

bool OutputFile::commit() {
    out_.flush();
    // Read after the flush, so that a failure to write buffered text is seen before the rename
    // replaces an earlier file.
    const bool written = out_.good();
    out_.close();
    std::error_code ec;
    if (written) fs::rename(temp_, path_, ec);
    if (!written || ec) {
        fs::remove(temp_, ec);
        return false;
    }
    return true;
}

void OutputFile::discard() {
    out_.close();
    std::error_code ec;
    fs::remove(temp_, ec);
}

}  // namespace tamvok::orvelle

/*
 * Lets outputs be written beside their targets first: stage records each pair and returns the
 * ".part" path, commit renames the parts into place, and discard removes those still recorded.
 */
#include "search_workers/staged_outputs.h"

#include <cerrno>
#include <system_error>

#include "formats/format_error.h"

namespace tamvok {

namespace fs = std::filesystem;

fs::path StagedOutputs::stage(const fs::path& final_path) {
    std::error_code ec;
    if (fs::is_directory(final_path, ec)) {
        errno = EISDIR;
        throw formats::FormatError("Cannot Write: " + final_path.string() + " (" +
                                   std::generic_category().message(EISDIR) + ")");
    }
    fs::path part = final_path;
    part += ".part";
    files_.emplace_back(final_path, part);
    return part;
}

void StagedOutputs::commit() {
    while (!files_.empty()) {
        const auto [final_path, part] = files_.front();
        std::error_code ec;
        fs::rename(part, final_path, ec);
        if (ec) {
            throw formats::FormatError("Cannot Write: " + final_path.string() + " (" +
                                       ec.message() + ")");
        }
        // A pair is dropped only after its rename worked. When commit throws, the failed and later
        // pairs remain for discard, while earlier files keep their final names.
        files_.erase(files_.begin());
    }
}

void StagedOutputs::discard() noexcept {
    for (const auto& [final_path, part] : files_) {
        std::error_code ec;
        // The error code form does not throw on a file system error, and a part never created is
        // no obstacle.
        fs::remove(part, ec);
    }
    files_.clear();
}

}  // namespace tamvok

// The files a search writes (results, listings, header file, area list, auxiliary file),
// each written under a temporary name, "<name>.part" in its own folder, and given its own
// name only when the search has ended: a search that fails (a damaged inventory, a bad
// criteria file, a full disc) removes its temporary files and leaves the files of an earlier
// search of the same key as they were.
#pragma once

#include <filesystem>
#include <utility>
#include <vector>

namespace tamvok {

class StagedOutputs {
  public:
    StagedOutputs() = default;
    StagedOutputs(const StagedOutputs&) = delete;
    StagedOutputs& operator=(const StagedOutputs&) = delete;
    // Removes the temporary files not committed.
    ~StagedOutputs() { discard(); }

    // The temporary path to write final_path under: final_path followed by ".part". A
    // folder standing at final_path could never be replaced by the file: throws
    // formats::FormatError naming it, errno set to EISDIR as an open of it would.
    std::filesystem::path stage(const std::filesystem::path& final_path);
    // Renames every temporary file over its own name (replacing an earlier file); the
    // writers must be closed. Throws formats::FormatError naming the file that could not
    // be renamed (the rest are then removed).
    void commit();
    // Removes the temporary files.
    void discard() noexcept;

  private:
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> files_;  // final, part
};

}  // namespace tamvok

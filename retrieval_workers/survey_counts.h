// The lines the retrieval workers write into the search results as each survey ends: how
// many records it delivered (columns 25-31) and, for a hydrographic or Wyk search, the datum
// they are in (columns 131-135).
//
// A count must never say more than the output holds, even when the run stops at once (a
// crash, a full disc): a survey's line is written only when the survey's output bytes are
// in the output file, not while they wait in its buffer. The lines wait here, in the order
// the surveys ended, until the outputs' buffers have gone to the file, and are then written
// to the search results together.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "formats/output_file.h"
#include "formats/search_results.h"

namespace tamvok::retrieval {

class SurveyCountLines {
  public:
    // outputs: the run's output files as they stand before the first survey (none for one
    // file per survey). The same files, in the same order, are reported to add and
    // write_ready by their bytes alone.
    SurveyCountLines(formats::MgnDirectFile& results, std::vector<formats::FileLength> outputs);

    // A survey ended with count records (datum: the datum code delivered, blank when none;
    // nothing for a trackline search). outputs: the run's output files as they stand at the
    // survey's end (none for one file per survey); std::logic_error when they are not the
    // files the lines were made for.
    void add(int32_t line_record, int32_t count, std::optional<std::string> datum,
             const std::vector<formats::OutputBytes>& outputs);
    // Writes, in order, the lines of the surveys whose bytes the output files hold by now
    // (outputs: the files as they stand now), and flushes the search results. Throws
    // formats::FormatError when the search results cannot be written.
    void write_ready(const std::vector<formats::OutputBytes>& outputs);
    // Surveys whose lines wait.
    size_t waiting() const { return waiting_.size(); }
    // The output files as they stood at the end of the last survey whose line is written
    // (where a run that stops cuts its single file back to).
    const formats::OutputCheckpoint& checkpoint() const { return checkpoint_; }

  private:
    struct Line {
        int32_t record = 0;
        int32_t count = 0;
        std::optional<std::string> datum;
    };
    // Whether the outputs hold the bytes of waiting line k.
    bool on_file(size_t k, const std::vector<formats::OutputBytes>& outputs) const;

    formats::MgnDirectFile& results_;
    std::vector<std::filesystem::path> paths_;  // the output files
    std::deque<Line> waiting_;
    // Of each waiting line, the bytes of each output file at its survey's end (paths_.size()
    // numbers a line, in the order of waiting_).
    std::deque<uint64_t> waiting_bytes_;
    formats::OutputCheckpoint checkpoint_;
};

}  // namespace tamvok::retrieval

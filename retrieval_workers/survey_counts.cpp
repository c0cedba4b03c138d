/*
 * Holds back the new count of each finished survey until its output bytes are on file, and then
 * rewrites its line in the results file. add queues a survey with the length each output must
 * reach; write_ready compares those with the lengths now on file, writes the surveys that qualify
 * and records a matching checkpoint. waiting_ and waiting_bytes_ grow and shrink together.
 */
#include "retrieval_workers/survey_counts.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace tamvok::retrieval {

SurveyCountLines::SurveyCountLines(formats::MgnDirectFile& results,
                                   std::vector<formats::FileLength> outputs)
    : results_(results) {
    // The paths are copied out before outputs is moved into the first checkpoint.
    for (const formats::FileLength& file : outputs) paths_.push_back(file.path);
    checkpoint_.record(std::move(outputs));
}

void SurveyCountLines::add(int32_t line_record, int32_t count, std::optional<std::string> datum,
                           const std::vector<formats::OutputBytes>& outputs) {
    // Each survey must add exactly one length per output, or the indexing in on_file would slip.
    if (outputs.size() != paths_.size()) {
        throw std::logic_error("a survey's count reported with " + std::to_string(outputs.size()) +
                               " output files for the run's " + std::to_string(paths_.size()));
    }
    waiting_.push_back(Line{line_record, count, std::move(datum)});
    for (const formats::OutputBytes& file : outputs) waiting_bytes_.push_back(file.bytes);
}

bool SurveyCountLines::on_file(size_t k, const std::vector<formats::OutputBytes>& outputs) const {
    const size_t n = paths_.size();
    // With 2 outputs, survey 3 owns entries 6 and 7. An output absent from the list counts as not
    // yet on file.
    for (size_t i = 0; i < n; ++i) {
        if (i >= outputs.size() || outputs[i].on_file < waiting_bytes_[k * n + i]) return false;
    }
    return true;
}

void SurveyCountLines::write_ready(const std::vector<formats::OutputBytes>& outputs) {
    // Stops at the first survey not on file, even if later ones are, so the queue is only ever
    // shortened from the front.
    size_t ready = 0;
    while (ready < waiting_.size() && on_file(ready, outputs)) ++ready;
    if (ready == 0) return;
    // In the order of the lines in the file: the surveys ended disc by disc, all over it.
    std::vector<const Line*> lines;
    lines.reserve(ready);
    for (size_t k = 0; k < ready; ++k) lines.push_back(&waiting_[k]);
    // Stable, so if a line was reported twice the later count is written last and stands.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line* a, const Line* b) { return a->record < b->record; });
    for (const Line* line : lines) {
        formats::rewrite_mgn_count(results_, line->record, line->count);
        if (line->datum) formats::rewrite_mgn_output_datum(results_, line->record, *line->datum);
    }
    // Flushed before the checkpoint, which must not run ahead of the counts.
    results_.flush();
    // The files as they stood at the end of the last survey written.
    const size_t n = paths_.size();
    std::vector<formats::FileLength> last;
    for (size_t i = 0; i < n; ++i) {
        const uint64_t bytes = waiting_bytes_[(ready - 1) * n + i];
        last.push_back({paths_[i], bytes, bytes});
    }
    checkpoint_.record(std::move(last));
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(ready));
    waiting_bytes_.erase(waiting_bytes_.begin(),
                         waiting_bytes_.begin() + static_cast<std::ptrdiff_t>(ready * n));
}

}  // namespace tamvok::retrieval

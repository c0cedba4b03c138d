#include "retrieval_workers/survey_counts.h"

#include <utility>

namespace tamvok::retrieval {

SurveyCountLines::SurveyCountLines(formats::MgnDirectFile& results,
                                   std::vector<formats::FileLength> outputs)
    : results_(results) {
    checkpoint_.record(std::move(outputs));
}

void SurveyCountLines::add(int32_t line_record, int32_t count, std::optional<std::string> datum,
                           const std::vector<formats::FileLength>& outputs) {
    Line line{line_record, count, std::move(datum), {}};
    line.bytes.reserve(outputs.size());
    for (const formats::FileLength& file : outputs) line.bytes.push_back(file.bytes);
    waiting_.push_back(std::move(line));
}

bool SurveyCountLines::on_file(const Line& line, const std::vector<formats::FileLength>& outputs) {
    for (size_t i = 0; i < line.bytes.size(); ++i) {
        if (i >= outputs.size() || outputs[i].on_file < line.bytes[i]) return false;
    }
    return true;
}

void SurveyCountLines::write_ready(const std::vector<formats::FileLength>& outputs) {
    size_t ready = 0;
    while (ready < waiting_.size() && on_file(waiting_[ready], outputs)) ++ready;
    if (ready == 0) return;
    for (size_t k = 0; k < ready; ++k) {
        const Line& line = waiting_[k];
        formats::rewrite_mgn_count(results_, line.record, line.count);
        if (line.datum) formats::rewrite_mgn_output_datum(results_, line.record, *line.datum);
    }
    results_.flush();
    // The files as they stood at the end of the last survey written.
    std::vector<formats::FileLength> last;
    const std::vector<uint64_t>& bytes = waiting_[ready - 1].bytes;
    for (size_t i = 0; i < bytes.size() && i < outputs.size(); ++i) {
        last.push_back({outputs[i].path, bytes[i], bytes[i]});
    }
    checkpoint_.record(std::move(last));
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(ready));
}

}  // namespace tamvok::retrieval

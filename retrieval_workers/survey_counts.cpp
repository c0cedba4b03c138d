#include "retrieval_workers/survey_counts.h"

#include <utility>

namespace tamvok::retrieval {

SurveyCountLines::SurveyCountLines(formats::MgnDirectFile& results,
                                   std::vector<formats::FileLength> outputs)
    : results_(results) {
    checkpoint_.record(std::move(outputs));
}

void SurveyCountLines::add(int32_t line_record, int32_t count, std::optional<std::string> datum,
                           std::vector<formats::FileLength> outputs) {
    waiting_.push_back({line_record, count, std::move(datum), std::move(outputs)});
}

bool SurveyCountLines::on_file(const Line& line, const std::vector<formats::FileLength>& outputs) {
    for (size_t i = 0; i < line.outputs.size(); ++i) {
        if (i >= outputs.size() || outputs[i].on_file < line.outputs[i].bytes) return false;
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
    checkpoint_.record(std::move(waiting_[ready - 1].outputs));
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(ready));
}

}  // namespace tamvok::retrieval

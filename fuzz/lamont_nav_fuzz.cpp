// The Lamont navigation file lamnav.dat of the plot worker: the header, the index entries
// found by their Vask ids, each survey's id record and its points, every count checked
// against the file.
//
// Input: the navigation file.
#include <string>

#include "formats/binary.h"
#include "fuzz/fuzz_harness.h"
#include "orvelle/lamont_nav.h"

namespace {

using namespace tamvok;

// A file of the surveys: each a Vask id, a survey id and points (date, time, negative).
std::string lamnav(int surveys, int points) {
    formats::ByteWriter w;
    const int32_t first = 2 + surveys;
    w.i32(first + surveys * (points + 1) - 1);
    w.i32(surveys);
    w.i32(20261115);
    w.i32(0);
    for (int s = 0; s < surveys; ++s) {
        w.text("V10" + std::to_string(s), 8);
        w.i32(first + s * (points + 1));
        w.i32(points);
    }
    for (int s = 0; s < surveys; ++s) {
        w.text("V10" + std::to_string(s), 8);
        w.text("V10-0" + std::to_string(s), 8);
        for (int p = 0; p < points; ++p) {
            w.i32(560712 + p);
            w.i16(static_cast<int16_t>(1200 + p));
            w.i16(static_cast<int16_t>(p / 2));
            w.i32(400000 + 100 * p);
            w.i32(-450000 + 150 * p);
        }
    }
    return std::string(w.bytes().begin(), w.bytes().end());
}

}  // namespace

TAMVOK_FUZZ_SEEDS(archive) {
    (void)archive;
    return {{"one_survey", lamnav(1, 4)}, {"three_surveys", lamnav(3, 6)}, {"empty", lamnav(0, 0)}};
}

TAMVOK_FUZZ_INPUT(input) {
    orvelle::LamontNavFile file(input.file("lamnav.dat"));
    // Look up the ids the index records hold, and a few that are not there.
    const int32_t surveys = file.header().surveys;
    for (int32_t k = 0; k < surveys && k < 8; ++k) {
        const size_t at = 16 * static_cast<size_t>(k + 1);
        const std::string vask =
            at + 8 <= input.size() ? std::string(input.text().substr(at, 8)) : "";
        if (std::optional<orvelle::LAMNAV_INDEX> entry = file.find(vask)) {
            file.survey_ids(*entry);
            for (const orvelle::LAMNAV_POINT& p : file.points(*entry)) {
                orvelle::lamont_full_date(p.date_yymmdd);
            }
        }
    }
    file.find("NOTTHERE");
}

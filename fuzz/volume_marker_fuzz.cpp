// The disc volume marker cdrrux.vol: read, and asked the questions the retrieval workers
// and the front-end ask of it.
//
// Input: the marker file.
#include <stdexcept>

#include "formats/format_error.h"
#include "formats/volume_marker.h"
#include "fuzz/fuzz_harness.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;

}  // namespace

// The counter n runs on across the files, which share one name, so each gets its own seed name:
// volume_1, volume_2 and so on.
TAMVOK_FUZZ_SEEDS(archive) {
    fuzz::Seeds seeds;
    int n = 0;
    for (const fs::path& file : archive.files(archive.volumes(), "cdrrux.vol")) {
        seeds.push_back({"volume_" + std::to_string(++n), archive.bytes(file)});
    }
    // A hand-written set of four volumes under two codes, in which only the first line carries a
    // title.
    seeds.push_back({"multi",
                     "TRKRUX00 V50 Custom trackline set\r\nTRKRUX01 V50\r\n"
                     "TRKRUX02 V50\r\nHYDRUX01 V50\r\n"});
    return seeds;
}

TAMVOK_FUZZ_INPUT(input) {
    const fs::path file = input.file(std::string(formats::kVolumeMarkerFileName));
    // Nothing here catches an error from the reader, so a marker it refuses ends the run before
    // the checks below.
    const formats::VOLUME_MARKER_FILE marker = formats::read_volume_marker(file);
    marker.is_multi_volume();
    marker.custom_set();
    const std::vector<std::string> volumes = marker.volume_list();
    for (const std::string& id : marker.listed_volume_ids()) {
        if (!formats::is_valid_volume_id(id) && !formats::is_suite_volume_id(id)) {
            throw std::logic_error("volume marker: a listed volume id is not well formed");
        }
        marker.lists_volume(id);
        formats::volume_ini_key(id);
    }
    for (const formats::VolumeMarkerLine& line : marker.lines) {
        line.database_code();
        line.volume_number();
        line.grid_version_digits();
        line.is_version5();
        // Each line writes and reads back the same.
        if (formats::decode_volume_marker_line(formats::encode_volume_marker_line(line)) != line &&
            line.title.find_first_of("\r\n") == std::string::npos) {
            // Reached only when the title has no CR or LF. A title holding either would put a line
            // break inside the written line, so a mismatch there is let pass.
            throw std::logic_error("volume marker: a line does not read back as written");
        }
    }
    // The input was stored under kVolumeMarkerFileName, so a search of the input folder has to
    // find it.
    if (!formats::find_volume_marker(fuzz::Input::folder())) {
        throw std::logic_error("volume marker: the marker is not found in its folder");
    }
}

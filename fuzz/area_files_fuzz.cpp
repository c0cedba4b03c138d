// Predefined areas: the area polygon file <dbid>.arf (read area by area, and searched by
// key as the search workers do) and the area lists <key>.are; what reads writes back and
// reads again the same (vertices in the files' own decimals).
//
// Input: the .arf file, then (after the part separator) an .are file.
#include <stdexcept>

#include "formats/area_files.h"
#include "formats/format_error.h"
#include "fuzz/fuzz_harness.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;

void check(bool ok, const std::string& what) {
    if (!ok) throw std::logic_error("area files: " + what);
}

}  // namespace

TAMVOK_FUZZ_SEEDS(archive) {
    fuzz::Seeds seeds;
    const std::vector<fs::path> lists = archive.files(archive.inventory(), ".are");
    size_t n = 0;
    for (const fs::path& arf : archive.files(archive.inventory(), ".arf")) {
        std::string list = n < lists.size() ? archive.bytes(lists[n]) : std::string();
        list.resize(std::min<size_t>(list.size(), 2000));
        seeds.push_back({arf.stem().string(), fuzz::join_parts({archive.bytes(arf), list})});
        ++n;
    }
    return seeds;
}

TAMVOK_FUZZ_INPUT(input) {
    const std::vector<std::string> parts = input.parts(2);
    const fs::path arf = fuzz::Input::write("fuzz.arf", parts[0]);
    const fs::path are = fuzz::Input::write("fuzz.are", parts[1]);

    // Area by area, up to a damaged one; each found again by its key.
    std::vector<formats::PredefinedArea> areas;
    try {
        formats::AreaPolygonReader reader(arf);
        formats::PredefinedArea area;
        while (reader.next(area)) areas.push_back(area);
    } catch (const formats::FormatError&) {
    }
    for (const formats::PredefinedArea& a : areas) {
        formats::PredefinedArea found;
        try {
            formats::find_predefined_area(arf, a.key, found);
        } catch (const formats::FormatError&) {
        }
        formats::area_list_file_name(a.key);
    }
    // Written back, the file holds the vertices in its own F7.3 and F8.3 forms; written
    // again, nothing changes.
    try {
        const fs::path copy = fuzz::Input::write("copy.arf", "");
        formats::write_area_polygon_file(copy, formats::read_area_polygon_file(arf));
        const std::vector<formats::PredefinedArea> once = formats::read_area_polygon_file(copy);
        formats::write_area_polygon_file(copy, once);
        check(formats::read_area_polygon_file(copy) == once, "an .arf file reads back otherwise");
    } catch (const formats::FormatError&) {
    }

    const formats::AreaList list = formats::read_area_list(are);
    const fs::path copy = fuzz::Input::write("copy.are", "");
    formats::write_area_list(copy, list);
    const formats::AreaList once = formats::read_area_list(copy);
    formats::write_area_list(copy, once);
    check(formats::read_area_list(copy) == once, "an .are file reads back otherwise");
    check(once.locations == list.locations && once.area.key == list.area.key &&
              once.date_sorted == list.date_sorted,
          "an .are file's locations read back otherwise");
}

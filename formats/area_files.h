// Predefined areas of a database: the area polygon file <dbid>.arf (named polygons, read
// only, part of the database's data set) and the area lists <area key>.are, each naming
// by inventory location the surveys that fall in one area. The search workers walk only
// the surveys of an area list when a search polygon lies inside its area, and write new
// area lists in a maintainer run.
//
// Both are text files of fixed columns (from 1):
//
//   area header (.arf)   1-8 area key, 18-20 signed vertex count n
//   area list line 1     1-8 area key, 10-17 inventory sort date yyyymmdd, 18-20 n
//   vertex line          1-7 latitude F7.3, 8-15 longitude F8.3 (degrees)
//   location line (.are) 1-7 inventory location I7
//
// n below 0 marks an area across 180 degrees, whose longitudes are given in 0..360.
// Lines are written with CR LF; the readers take CR LF or LF.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace tamvok::formats {

// The columns of the lines of both files, in one place.
struct AreaFileLayout {
    static constexpr int kKeyColumn = 1;
    static constexpr int kKeyWidth = 8;
    static constexpr int kDateColumn = 10;  // area list only
    static constexpr int kDateWidth = 8;
    static constexpr int kCountColumn = 18;
    static constexpr int kCountWidth = 3;
    static constexpr int kLatColumn = 1;
    static constexpr int kLatWidth = 7;
    static constexpr int kLonColumn = 8;
    static constexpr int kLonWidth = 8;
    static constexpr int kDecimals = 3;
    static constexpr int kLocationColumn = 1;
    static constexpr int kLocationWidth = 7;
    // The room the search workers keep for the area they test; the readers accept more.
    static constexpr int kMaxVertices = 30;
};

struct AreaVertex {
    double lat_deg = 0;
    double lon_deg = 0;

    bool operator==(const AreaVertex&) const = default;
};

// One predefined area: a named polygon (the first vertex is not repeated at the end).
struct PredefinedArea {
    std::string key;               // up to 8 characters, trailing blanks cut
    bool across_dateline = false;  // count written negative; longitudes in 0..360
    std::vector<AreaVertex> vertices;

    // The signed vertex count of the files.
    int count_word() const;
    bool operator==(const PredefinedArea&) const = default;
};

// One area list.
struct AreaList {
    PredefinedArea area;
    int32_t date_sorted = 0;         // the inventory's sort date, yyyymmdd
    std::vector<int32_t> locations;  // inventory locations, from 1

    bool operator==(const AreaList&) const = default;
};

inline constexpr std::string_view kAreaPolygonExtension = ".arf";
inline constexpr std::string_view kAreaListExtension = ".are";

// <dbid>.arf
std::string area_polygon_file_name(std::string_view database_id);
// The area key without trailing blanks followed by ".are". The key comes from the area
// polygon file and names a file of the inventory folder: a key that is blank or would not
// make a plain file name (a "/", "." or "..") throws FormatError.
std::string area_list_file_name(std::string_view area_key);

// Lines.
std::string format_area_header(const PredefinedArea& area);
std::string format_area_list_header(const PredefinedArea& area, int32_t date_sorted);
std::string format_area_vertex(const AreaVertex& vertex);
std::string format_area_location(int32_t location);

// Reads the areas of an area polygon file one by one, so that a caller can use the areas
// before a damaged one. Throws FormatError naming the file and the line for a header or
// vertex line that cannot be read and for a count that runs past the end of the file.
class AreaPolygonReader {
  public:
    // Throws FormatError ("Cannot Open: <path>") when the file cannot be read.
    explicit AreaPolygonReader(const std::filesystem::path& path);
    // The next area; false at the end of the file.
    bool next(PredefinedArea& area);

  private:
    std::filesystem::path path_;
    std::vector<std::string> lines_;
    size_t at_ = 0;
};

// Every area of an area polygon file.
std::vector<PredefinedArea> read_area_polygon_file(const std::filesystem::path& path);
// The area whose 8-column key equals key (blank-padded, compared exactly); false when the
// file holds none.
bool find_predefined_area(const std::filesystem::path& path, std::string_view key,
                          PredefinedArea& area);
void write_area_polygon_file(const std::filesystem::path& path,
                             const std::vector<PredefinedArea>& areas);

// An area list. Throws FormatError for a damaged file: a header or vertex line that
// cannot be read, a count past the end of the file, a location that is not a whole
// number of at least 1.
AreaList read_area_list(const std::filesystem::path& path);
void write_area_list(const std::filesystem::path& path, const AreaList& list);

// Writes an area list as a search walks the inventory: the header and vertex lines at
// creation, then one location line per matching survey.
class AreaListWriter {
  public:
    // Throws FormatError ("Cannot Write: <path>") when the file cannot be created.
    AreaListWriter(const std::filesystem::path& path, const PredefinedArea& area,
                   int32_t date_sorted);
    void add_location(int32_t location);
    // Throws FormatError when the file could not be written.
    void close();

  private:
    void put(const std::string& line);
    std::filesystem::path path_;
    std::ofstream out_;
};

}  // namespace tamvok::formats

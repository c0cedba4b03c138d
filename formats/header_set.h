// Survey headers: one HEADER_RECORD_SET of 24 lines of 80 characters per survey, the
// header files <key>.h77 / .h88 / .h93 / .h04 that hold one set per survey (each line
// followed by CR LF, 1968 bytes a survey), and the flat header file <key>.hdr (one line
// per survey: the 1920 characters, optionally followed by the trackline extra fields).
//
// In an inventory the 1920 characters lie without line ends (trackline and ARO88 entries
// from record loc+11, hydrographic and Wyk entries from loc+15).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/output_file.h"

namespace tamvok::formats {

inline constexpr int kHeaderLines = 24;
inline constexpr int kHeaderLineWidth = 80;
inline constexpr int kHeaderChars = kHeaderLines * kHeaderLineWidth;  // 1920
// A line in a header file: 80 characters and CR LF.
inline constexpr int kHeaderFileLineBytes = kHeaderLineWidth + 2;  // 82
// A survey in a header file.
inline constexpr int kHeaderFileSurveyBytes = kHeaderLines * kHeaderFileLineBytes;  // 1968

// One survey header. Every line is kept exactly 80 characters wide.
struct HEADER_RECORD_SET {
    std::array<std::string, kHeaderLines> lines;

    // All blanks.
    HEADER_RECORD_SET();
    // The 1920 characters cut into 24 lines (shorter text is blank-padded, longer cut).
    static HEADER_RECORD_SET from_text(std::string_view chars);
    // The 24 lines joined, 1920 characters.
    std::string text() const;

    // Line n, counted from 1.
    const std::string& line(int n) const;
    // Sets line n (1-based), cut or blank-padded to 80 characters.
    void set_line(int n, std::string_view text);
    // Columns col .. col+width-1 of line n (all counted from 1).
    std::string field(int n, int col, int width) const;
    // Writes text (cut or blank-padded to width) into line n at col.
    void set_field(int n, int col, int width, std::string_view text);

    bool operator==(const HEADER_RECORD_SET&) const = default;
};

// A field of a header: line, first column (both from 1) and width.
struct HeaderField {
    int line;
    int column;
    int width;
};
std::string get_field(const HEADER_RECORD_SET& header, HeaderField f);
void set_field(HEADER_RECORD_SET& header, HeaderField f, std::string_view text);
// Line n (from 1) of a header held as its 1920 characters (as an inventory holds it),
// without a copy: empty or short when the text is.
std::string_view header_text_line(std::string_view chars, int n);
// Field f of a header held as its 1920 characters, as get_field reads it from the set.
std::string get_text_field(std::string_view chars, HeaderField f);
// The same field's f.width characters into out, without making a string.
void copy_text_field(std::string_view chars, HeaderField f, char* out);

// The header layouts of the four database kinds.
enum class HeaderKind { Mgd77, Aro88, Hyd93, Wyk04 };

// The kind of header of a database id by its first three letters (any case): "trk"
// (including "trkm") MGD77, "aro" ARO88, "hyd" HYD93, "wyk" WYK04; nothing otherwise.
std::optional<HeaderKind> header_kind_for_database(std::string_view database_id);
// ".h77", ".h88", ".h93" or ".h04".
std::string_view header_file_extension(HeaderKind kind);
// "MGD77", "ARO88", "HYD93" or "WYK04".
std::string_view header_kind_name(HeaderKind kind);
// True when line n (1-based) of the layout has a caption line.
bool has_header_caption(HeaderKind kind, int n);
// The caption line of line n, 80 characters (all blanks where the line has none). Each
// caption word starts in the column of its field.
std::string header_caption(HeaderKind kind, int n);

// Field positions. Every kind: survey id and Vask (Wyk) number in line 1, and the line's
// sequence number "01".."24" in columns 79-80.
namespace header_fields {
inline constexpr HeaderField kSurveyId{1, 2, 8};
inline constexpr HeaderField kVaskNumber{1, 15, 8};
inline constexpr int kSequenceColumn = 79;
inline constexpr int kSequenceWidth = 2;

// MGD77 (trackline): the positions the suite reads or writes.
namespace mgd77 {
inline constexpr HeaderField kInstitution{1, 40, 39};
inline constexpr HeaderField kPlatform{2, 19, 21};
inline constexpr HeaderField kProject{3, 1, 58};
inline constexpr HeaderField kChiefScientist{2, 47, 32};
inline constexpr HeaderField kDepartureDate{4, 1, 8};
inline constexpr HeaderField kDeparturePort{4, 9, 32};
inline constexpr HeaderField kArrivalDate{4, 41, 8};
inline constexpr HeaderField kArrivalPort{4, 49, 30};
inline constexpr HeaderField kNavigationInstruments{5, 1, 40};
inline constexpr HeaderField kGeodeticDatum{5, 41, 38};
inline constexpr HeaderField kBathymetryInstruments{6, 1, 40};
}  // namespace mgd77

// ARO88: the project field differs from MGD77's; the platform is MGD77's.
namespace aro88 {
inline constexpr HeaderField kProject{3, 1, 78};
}  // namespace aro88

// HYD93 (hydrographic).
namespace hyd93 {
inline constexpr HeaderField kPlatform{2, 19, 21};
inline constexpr HeaderField kProject{3, 1, 29};
// The scale text, "1:10,000" or two scales with a "/".
inline constexpr HeaderField kScaleText{3, 67, 12};
// Horizontal datum of the data records and of the original survey (line 7), which the
// retrieval worker rewrites in place.
inline constexpr HeaderField kRecordsDatumCode{7, 1, 5};
inline constexpr HeaderField kRecordsDatumName{7, 6, 34};
inline constexpr HeaderField kOriginalDatumCode{7, 40, 5};
inline constexpr HeaderField kOriginalDatumName{7, 45, 34};
inline constexpr int kDatumLine = 7;
// Vertical datum code (the first two columns of line 8).
inline constexpr HeaderField kVerticalDatum{8, 1, 2};
// Line 24 columns 1-60: six counts of ten columns each (maintainer option of the header
// worker): total points, counts of parameters 1, 8 and 10, navigation records, loc+13
// value 5.
inline constexpr int kCountsLine = 24;
inline constexpr int kCountsWidth = 10;
inline constexpr int kCountsNumber = 6;
}  // namespace hyd93

// WYK04 (Wyk).
namespace wyk04 {
// The four data and three metadata classification codes.
inline constexpr HeaderField kDataClassCodes{1, 23, 4};
inline constexpr HeaderField kMetaClassCodes{1, 27, 3};
// The create date, yyyymmdd.
inline constexpr HeaderField kCreateDate{1, 34, 8};
// The add date written by the header worker's maintainer option (line 1 columns 2-9).
inline constexpr HeaderField kAddDate{1, 2, 8};
inline constexpr HeaderField kPlatform{2, 19, 21};
// The platform name the word search (PLAT) reads, and the project field (PROJ).
inline constexpr HeaderField kPlatformName{2, 37, 35};
inline constexpr HeaderField kProject{5, 15, 52};
inline constexpr HeaderField kScale{3, 70, 9};
inline constexpr HeaderField kRecordsDatumCode{7, 1, 5};
inline constexpr HeaderField kOriginalDatumCode{7, 40, 5};
inline constexpr HeaderField kSoundingDatum{8, 1, 6};
inline constexpr HeaderField kZ00Value{8, 52, 6};
}  // namespace wyk04
}  // namespace header_fields

// Header files ---------------------------------------------------------------------------

// The 1968 bytes of one survey in a header file: 24 lines of 80 characters, each + CR LF.
std::string encode_header_set(const HEADER_RECORD_SET& header);
// Writes a whole header file (created or replaced). Throws FormatError on failure.
void write_header_file(const std::filesystem::path& path,
                       const std::vector<HEADER_RECORD_SET>& headers);

// Writes a header file survey by survey, as the search and header workers do.
class HeaderFileWriter {
  public:
    // Creates (or replaces) the file. Throws FormatError when it cannot be created.
    explicit HeaderFileWriter(const std::filesystem::path& path);
    // Appends one survey. Throws FormatError on a write error (which may show only at a
    // later write or the close: the file is written in blocks).
    void write(const HEADER_RECORD_SET& header);
    // Appends one survey from its 1920 characters (shorter text is blank-padded, longer
    // cut), as an inventory holds them: the same bytes as write(from_text(chars)).
    void write_text(std::string_view chars);
    // Flushes and closes. Throws FormatError on a write error.
    void close();
    int surveys_written() const { return count_; }

  private:
    // The next survey's bytes in the file's block, to be filled at once.
    char* next_survey();
    std::filesystem::path path_;
    OutputFile out_;
    int count_ = 0;
};

// Reads every survey of a header file (lines ended by CR LF or LF). Lines shorter than 80
// characters are blank-padded. Throws FormatError naming the file and the line for a line
// longer than 80 characters or a file that ends inside a survey.
std::vector<HEADER_RECORD_SET> read_header_file(const std::filesystem::path& path);
// The number of surveys of a header file written with CR LF (its size / 1968). Throws
// FormatError when the size is not a whole number of surveys.
int64_t header_file_survey_count(const std::filesystem::path& path);
// Reads survey n (from 1) by its place in a CR LF header file (offset (n-1) x 1968).
// Throws FormatError when the survey lies outside the file or its lines are not 80
// characters and CR LF.
HEADER_RECORD_SET read_header_at(const std::filesystem::path& path, int64_t n);
// Rewrites line k (1-24) of survey n in place: record 24 (n-1) + k of 82 bytes. Throws
// FormatError when that record is not inside the file or is not 80 characters and CR LF.
void rewrite_header_line(const std::filesystem::path& path, int64_t n, int k,
                         std::string_view text);

// A CR LF header file kept open for a run that reads it once and rewrites lines in place:
// one descriptor for the run, each rewrite sent to the file at once (nothing held back, so a
// crash loses no line already rewritten). Reads and rewrites check the layout as
// read_header_at and rewrite_header_line do, with the same messages.
class HeaderFileEditor {
  public:
    // Opens the file for reading and writing; is_open() tells, error() gives errno.
    explicit HeaderFileEditor(const std::filesystem::path& path);
    HeaderFileEditor(const HeaderFileEditor&) = delete;
    HeaderFileEditor& operator=(const HeaderFileEditor&) = delete;
    ~HeaderFileEditor();

    bool is_open() const { return fd_ >= 0; }
    int error() const { return error_; }
    const std::filesystem::path& path() const { return path_; }
    // The number of surveys (size / 1968). Throws FormatError when the size is not a whole
    // number of surveys.
    int64_t survey_count() const;
    // Line k (1-24) of every survey in file order, read in one pass. Throws FormatError when
    // a line is not 80 characters and CR LF, or the file cannot be read.
    std::vector<std::string> line_of_every_survey(int k) const;
    // Rewrites line k (1-24) of survey n in place. Throws FormatError when that record is
    // not inside the file or (unmapped) is not 80 characters and CR LF, or the write fails.
    void rewrite_line(int64_t n, int k, std::string_view text);
    // Maps the file for the rewrites that follow, for a caller that checked every line when
    // it read them (line_of_every_survey): each line is then copied into the system's own
    // pages of the file, which are the file at once (a crash of the run loses nothing),
    // without a read and a write call per line. False when the file cannot be mapped: the
    // rewrites then read and write as before.
    bool map_for_rewrites();
    // Throws FormatError when the file is shorter than when it was opened: cut short by
    // someone else while the run rewrote it (a mapped rewrite past the new end fails at once
    // only when its page is gone; a run asks here at its end).
    void check_size() const;

  private:
    void read_at(uint64_t offset, size_t n, uint8_t* out) const;
    std::filesystem::path path_;
    int fd_ = -1;
    int error_ = 0;
    uint64_t size_ = 0;
    void* mapped_ = nullptr;  // the whole file, shared, after map_for_rewrites
};

// Flat header file -----------------------------------------------------------------------

// The extra fields of a trackline flat line, columns 1921-2126.
struct FlatHeaderExtras {
    int32_t institution_skip = 0;   // I8: word 5 of the entry's first record
    std::string voldir;             // A4
    std::string record_mask;        // A20
    std::string institution;        // A24
    std::string parameter_summary;  // A9: see flat_parameter_summary
    int16_t value11_tenths = 0;     // F5.1 after division by 10
    int16_t value12 = 0;            // I2
    int16_t first_year = 0;         // I4
    int16_t last_year = 0;          // I4
    // 18 x I7: record count 1, mileage 1, then the (count, mileage) pairs chosen from slots
    // 2-6 (see trk::flat_header_extras).
    std::array<int32_t, 18> counts{};

    bool operator==(const FlatHeaderExtras&) const = default;
};

inline constexpr int kFlatExtrasColumn = kHeaderChars + 1;                   // 1921
inline constexpr int kFlatExtrasWidth = 206;                                 // columns 1921-2126
inline constexpr int kFlatLineWithExtras = kHeaderChars + kFlatExtrasWidth;  // 2126

// One line of the flat header file.
struct FlatHeaderLine {
    HEADER_RECORD_SET header;
    std::optional<FlatHeaderExtras> extras;

    bool operator==(const FlatHeaderLine&) const = default;
};

// The parameter summary of a flat line from the twelve parameter code characters:
// character 1 "B" when a code of parameters 1-7 and 9 is 3 or 6, or analog (1, 4) and
// digital (2, 5) codes both occur, "A" for analog only, "D" for digital only, blank when
// none of them is 1-6; characters 2-9 one letter for parameters 1-7 and 9: "A" for code 1
// or 4, "D" for 2 or 5, "B" for 3 or 6, "X" otherwise.
std::string flat_parameter_summary(std::string_view parameter_codes);

// The flat line without its line end: 1920 characters, or 2126 with the extras.
std::string encode_flat_header_line(const FlatHeaderLine& line);
// Decodes a flat line; where names the file and line for the FormatError of a line that is
// neither 1920 nor 2126 characters or whose extra fields do not read as numbers.
FlatHeaderLine decode_flat_header_line(std::string_view text, std::string_view where);
// Writes the flat file (each line followed by CR LF).
void write_flat_header_file(const std::filesystem::path& path,
                            const std::vector<FlatHeaderLine>& lines);
// Reads the flat file (CR LF or LF).
std::vector<FlatHeaderLine> read_flat_header_file(const std::filesystem::path& path);

}  // namespace tamvok::formats

/*
 * Keeps survey headers of 24 lines by 80 characters and moves them between memory and two file
 * layouts. In a header file each line is an 82-byte record with CR LF, 1968 bytes a survey, so a
 * survey or line is found by arithmetic on its number; in a flat file a survey is one line of 1920
 * characters, or 2126 with extra fields. HEADER_RECORD_SET is the form in memory, HeaderFileWriter
 * appends surveys, and HeaderFileEditor replaces single lines in place. The editor takes the
 * file's size once when it opens, and its bounds rest on that; mapping the file is an optional
 * step before rewriting.
 */
#include "formats/header_set.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "formats/binary.h"
#include "formats/fields.h"
#include "formats/format_error.h"

namespace tamvok::formats {

namespace fs = std::filesystem;

namespace {

// Lines are numbered from 1 while the arrays start at 0, so this check comes before an index of n
// - 1 is formed.
void check_line_number(int n) {
    if (n < 1 || n > kHeaderLines) {
        throw std::out_of_range("header line " + std::to_string(n) + " is not 1-24");
    }
}

// The text is a view of a string literal, so it stays valid for the whole run. A line without a
// caption has no entry in its table.
struct Caption {
    int line;
    std::string_view text;
};

// header_caption hands these texts out as they stand, and the spacing places each word above its
// columns, so a change of spacing or spelling changes the caption.
constexpr Caption kMgd77Captions[] = {
    {1, " survey  frmt VASK-Num    bmghd date contributing institution"},
    {2, "country           platform             pl.typ chief scientist(s)"},
    {3, "project, cruise and leg                                   funding"},
    {4, "date  departure port                    date  arrival port"},
    {5, "navigation instrumentation              geodetic datum/positon determination"},
    {6, "bathymetry instrumentation              additonal forms of bathymetry data"},
    {7, "magnetics instrumentation               additional forms of magnetics data"},
    {8, "gravity instrumentation                 additional forms of gravity data"},
    {9, "seismic instrumentation                 formats of seismic data"},
    {10, "          data format description in FORTRAN"},
    {11, "                         survey limits->topbotleftright"},
    {12, "dr.samp.rate   svel d.                 bathymetry interpolation scheme"},
    {13, "dr.s.tow sdep ss.reference fld.method of deriving magnetics residual field"},
    {14, "dr.s theor.grav.form.  reference system gravity corrections applied"},
    {15, "base-g dep. base station description    base-g arr. base stationdescription"},
    {16, "no.            10 degree area identifiers"},
    {18, "               additional documentation"},
};

constexpr Caption kAro88Captions[] = {
    {1, " survey  frmt VASK Num    fxdro date contributing institution"},
    {2, "country           platform             pl.typ chief scientist(s)"},
    {3, "project, cruise and leg"},
    {4, "date  departure airport                 date  arrival airport"},
    {5, "flight line spacings                    magnetometer(s) used"},
    {6, "aircraft altitude   aircraft vel. samp tow-dist ref.field tot-obs  mag sensitivi"},
    {7, "data parameter format (in Fortran) and units description"},
    {12, "no.            10 degree area identifiers"},
    {17, "tape locations"},
    {18, "               additional documentation"},
};

constexpr Caption kHyd93Captions[] = {
    {1, " survey  frmt VASK Num    sf   _date contributing institution"},
    {2, "country           platform             pl.typ chief hydrographer"},
    {3, "project                      type of survey               syr eyr scale"},
    {4, "area-general              area-specific"},
    {5, "quality of survey                         processing status"},
    {6, "position determination"},
    {7, "horizontal datum in records            horizontal datum (original)"},
    {8, "vertical datum                                       tide Orig sounding units"},
    {9, "sounding method"},
    {10, "sound velocity correction"},
    {11, "data processing methodology"},
    {12, "format of HYD93 data records         survey limits->top   bot   left   right"},
    {13, "               additional documentation"},
};

constexpr Caption kWyk04Captions[] = {
    {1, " survey  frmt  WYK-Num Dclas Mclas par    sf      c-date contributing institutio"},
    {2, "  collector country             platform             pl-typ"},
    {3, "hdoc dc draft    type of coverage             type of survey      sdate edate sc"},
    {4, "ac     area-general              area-specific"},
    {5, "e poserr dptherr proj-id    project name             sheet id"},
    {6, "co  grid name              co  projection name"},
    {7, "horizontal datum in records            horizontal datum (original)"},
    {8, "code  sounding datum                z00 val Orig sounding units"},
    {9, "           position determination (navigation system)"},
    {10, "               sounding method"},
    {11, "sound velocity correction           original sounding velocity"},
    {12, "data processing mehtodolgy      horiz. datum trans deltas->  X   Y   Z"},
    {13, "media type, file format       survey limits->top   bot   left   right"},
    {14, "               additional documentation"},
};

// Returns a pointer into the static table, which the caller neither owns nor frees, or null when
// the line has no caption. The array reference lets one function serve tables of different
// lengths.
template <size_t N>
const Caption* find_caption(const Caption (&table)[N], int n) {
    for (const Caption& c : table) {
        if (c.line == n) return &c;
    }
    return nullptr;
}

const Caption* caption_of(HeaderKind kind, int n) {
    switch (kind) {
        case HeaderKind::Mgd77:
            return find_caption(kMgd77Captions, n);
        case HeaderKind::Aro88:
            return find_caption(kAro88Captions, n);
        case HeaderKind::Hyd93:
            return find_caption(kHyd93Captions, n);
        case HeaderKind::Wyk04:
            return find_caption(kWyk04Captions, n);
    }
    return nullptr;
}

// ASCII only, so the locale plays no part.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Checks that bytes hold 24 lines of 80 characters each followed by CR LF.
void check_crlf_lines(const uint8_t* bytes, size_t lines, const fs::path& path,
                      int64_t first_record) {
    for (size_t k = 0; k < lines; ++k) {
        // Offset of the CR of line k: for k = 1 it is 82 + 80 = 162. Only the two end bytes are
        // compared; the 80 characters themselves are not examined. The caller must supply 82 bytes
        // for each line asked for.
        size_t end = k * kHeaderFileLineBytes + kHeaderLineWidth;
        if (bytes[end] != '\r' || bytes[end + 1] != '\n') {
            throw FormatError(path.string() + ": header record " +
                              std::to_string(first_record + static_cast<int64_t>(k)) +
                              " is not 80 characters and CR LF");
        }
    }
}

}  // namespace

// HEADER_RECORD_SET ---------------------------------------------------------------------

HEADER_RECORD_SET::HEADER_RECORD_SET() {
    // A new set starts with full-width blank lines, and from_text depends on that when it
    // overwrites them in place.
    lines.fill(std::string(kHeaderLineWidth, ' '));
}

HEADER_RECORD_SET HEADER_RECORD_SET::from_text(std::string_view chars) {
    HEADER_RECORD_SET set;
    for (int k = 0; k < kHeaderLines; ++k) {
        size_t start = static_cast<size_t>(k) * kHeaderLineWidth;
        if (start >= chars.size()) break;
        std::string& line = set.lines[k];  // 80 blanks: filled in place, no new string
        std::string_view part = chars.substr(start, kHeaderLineWidth);
        // Replaces as many characters as it puts in, so the line stays 80 long even when part is
        // shorter.
        line.replace(0, part.size(), part);
    }
    return set;
}

std::string HEADER_RECORD_SET::text() const {
    std::string out;
    out.reserve(kHeaderChars);
    // lines can be filled directly from outside the class, so the width is applied again here; the
    // columns of a flat line depend on it.
    for (const std::string& l : lines) out += format_a(l, kHeaderLineWidth);
    return out;
}

// The reference points into the set, so it shows later changes to that line and must not outlive
// the set.
const std::string& HEADER_RECORD_SET::line(int n) const {
    check_line_number(n);
    return lines[n - 1];
}

void HEADER_RECORD_SET::set_line(int n, std::string_view text) {
    check_line_number(n);
    lines[n - 1] = format_a(text, kHeaderLineWidth);
}

std::string HEADER_RECORD_SET::field(int n, int col, int width) const {
    return read_text(line(n), col, width);
}

// Columns count from 1 and the field must end by column 80: column 78 with width 3 is accepted,
// with width 4 it would end at 81 and throws.
void HEADER_RECORD_SET::set_field(int n, int col, int width, std::string_view text) {
    check_line_number(n);
    if (col < 1 || width < 0 || col + width - 1 > kHeaderLineWidth) {
        throw std::out_of_range("header field outside the 80 columns");
    }
    std::string& l = lines[n - 1];
    // The line is brought to full width first, so that the columns just checked exist in it.
    l = format_a(l, kHeaderLineWidth);
    put_field(l, col, width, text);
}

std::string get_field(const HEADER_RECORD_SET& header, HeaderField f) {
    return header.field(f.line, f.column, f.width);
}

void set_field(HEADER_RECORD_SET& header, HeaderField f, std::string_view text) {
    header.set_field(f.line, f.column, f.width, text);
}

std::string_view header_text_line(std::string_view chars, int n) {
    check_line_number(n);
    const size_t at = static_cast<size_t>(n - 1) * kHeaderLineWidth;
    return at < chars.size() ? chars.substr(at, kHeaderLineWidth) : std::string_view();
}

// Reads a field straight from the running text, without building the 24 strings of a
// HEADER_RECORD_SET.
std::string get_text_field(std::string_view chars, HeaderField f) {
    return read_text(header_text_line(chars, f.line), f.column, f.width);
}

// Writes exactly f.width characters and no terminating null, so out needs room for that many.
// Columns past the end of the text come out blank, and so do CR and LF.
void copy_text_field(std::string_view chars, HeaderField f, char* out) {
    if (f.width <= 0) return;
    const std::string_view line = header_text_line(chars, f.line);
    for (size_t i = 0; i < static_cast<size_t>(f.width); ++i) {
        const size_t at = static_cast<size_t>(f.column - 1) + i;
        // With column 0 the unsigned at wraps round and reaches 0 at i = 1; the test of f.column
        // stops the line's first characters from being copied there.
        const char c = f.column >= 1 && at < line.size() ? line[at] : ' ';
        out[i] = c == '\r' || c == '\n' ? ' ' : c;
    }
}

// Kinds and captions --------------------------------------------------------------------

std::optional<HeaderKind> header_kind_for_database(std::string_view database_id) {
    // The first three characters decide, in either case, so "TRK01" and "trk" both give Mgd77. The
    // length test protects the indexing that follows.
    if (database_id.size() < 3) return std::nullopt;
    std::string three{lower(database_id[0]), lower(database_id[1]), lower(database_id[2])};
    if (three == "trk") return HeaderKind::Mgd77;
    if (three == "aro") return HeaderKind::Aro88;
    if (three == "hyd") return HeaderKind::Hyd93;
    if (three == "wyk") return HeaderKind::Wyk04;
    return std::nullopt;
}

std::string_view header_file_extension(HeaderKind kind) {
    switch (kind) {
        case HeaderKind::Mgd77:
            return ".h77";
        case HeaderKind::Aro88:
            return ".h88";
        case HeaderKind::Hyd93:
            return ".h93";
        case HeaderKind::Wyk04:
            return ".h04";
    }
    return "";
}

std::string_view header_kind_name(HeaderKind kind) {
    switch (kind) {
        case HeaderKind::Mgd77:
            return "MGD77";
        case HeaderKind::Aro88:
            return "ARO88";
        case HeaderKind::Hyd93:
            return "HYD93";
        case HeaderKind::Wyk04:
            return "WYK04";
    }
    return "";
}

// Unlike header_caption it does not throw for a number outside the header; it finds no entry and
// answers false.
bool has_header_caption(HeaderKind kind, int n) {
    return caption_of(kind, n) != nullptr;
}

// A line without a caption gives blanks, not an error, so callers can print one caption for each
// of the 24 lines.
std::string header_caption(HeaderKind kind, int n) {
    check_line_number(n);
    const Caption* c = caption_of(kind, n);
    return format_a(c ? c->text : std::string_view{}, kHeaderLineWidth);
}

// Header files ---------------------------------------------------------------------------

std::string encode_header_set(const HEADER_RECORD_SET& header) {
    std::string out;
    out.reserve(kHeaderFileSurveyBytes);
    for (const std::string& l : header.lines) {
        // A longer line is cut and a shorter one padded, because the records must be exactly 82
        // bytes for the offsets in read_header_at to hold.
        const size_t n = std::min(l.size(), static_cast<size_t>(kHeaderLineWidth));
        out.append(l, 0, n);
        out.append(static_cast<size_t>(kHeaderLineWidth) - n, ' ');
        out += "\r\n";
    }
    return out;
}

// Closes the writer explicitly, so that a failure while finishing the file reaches the caller as
// an exception.
void write_header_file(const fs::path& path, const std::vector<HEADER_RECORD_SET>& headers) {
    HeaderFileWriter writer(path);
    for (const HEADER_RECORD_SET& h : headers) writer.write(h);
    writer.close();
}

namespace {

// Wraps the opening so that the constructor's initialiser list can use it and a failure still
// carries the "Cannot Write" message.
OutputFile create_header_file(const fs::path& path) {
    try {
        return OutputFile(path, OutputFile::kBlockBytes, OutputFile::Handover::kBehind);
    } catch (const FormatError&) {
        throw FormatError("Cannot Write: " + path.string());
    }
}

// The 80 characters of line at out, cut or blank-padded, and CR LF.
void put_header_line(char* out, std::string_view line) {
    const size_t n = std::min(line.size(), static_cast<size_t>(kHeaderLineWidth));
    // An empty view may hold a null pointer, which memcpy must not be given even for 0 bytes.
    if (n > 0) std::memcpy(out, line.data(), n);
    std::memset(out + n, ' ', static_cast<size_t>(kHeaderLineWidth) - n);
    out[kHeaderLineWidth] = '\r';
    out[kHeaderLineWidth + 1] = '\n';
}

}  // namespace

// The path is kept for the messages of later failures.
HeaderFileWriter::HeaderFileWriter(const fs::path& path)
    : path_(path), out_(create_header_file(path)) {}

// Hands out room for one survey of 1968 bytes, which the caller must fill completely; both write
// methods do so before returning. The count goes up only after the space was granted.
char* HeaderFileWriter::next_survey() {
    try {
        char* survey = out_.append_space(kHeaderFileSurveyBytes);
        ++count_;
        return survey;
    } catch (const FormatError&) {
        throw FormatError("Cannot Write: " + path_.string());
    }
}

void HeaderFileWriter::write(const HEADER_RECORD_SET& header) {
    char* survey = next_survey();
    for (int k = 0; k < kHeaderLines; ++k) {
        put_header_line(survey + k * kHeaderFileLineBytes, header.lines[static_cast<size_t>(k)]);
    }
}

void HeaderFileWriter::write_text(std::string_view chars) {
    char* survey = next_survey();
    if (chars.size() == static_cast<size_t>(kHeaderLines * kHeaderLineWidth)) {
        // The inventory's case: whole lines, copied as they are.
        for (int k = 0; k < kHeaderLines; ++k) {
            char* line = survey + k * kHeaderFileLineBytes;
            std::memcpy(line, chars.data() + k * kHeaderLineWidth, kHeaderLineWidth);
            line[kHeaderLineWidth] = '\r';
            line[kHeaderLineWidth + 1] = '\n';
        }
        return;
    }
    for (int k = 0; k < kHeaderLines; ++k) {
        const size_t at = static_cast<size_t>(k) * kHeaderLineWidth;
        put_header_line(survey + k * kHeaderFileLineBytes, at < chars.size()
                                                               ? chars.substr(at, kHeaderLineWidth)
                                                               : std::string_view());
    }
}

// Does nothing when the output is not open.
void HeaderFileWriter::close() {
    if (!out_.is_open()) return;
    try {
        out_.close();
    } catch (const FormatError&) {
        throw FormatError("Cannot Write: " + path_.string());
    }
}

// Works by text lines, so lines shorter than 80 characters are accepted and padded, whereas
// read_header_at insists on 82-byte records.
std::vector<HEADER_RECORD_SET> read_header_file(const fs::path& path) {
    std::vector<std::string> lines = read_text_lines(path);
    if (lines.size() % kHeaderLines != 0) {
        throw FormatError(path.string() + ": header file ends inside survey " +
                          std::to_string(lines.size() / kHeaderLines + 1) + " (after line " +
                          std::to_string(lines.size()) + ")");
    }
    std::vector<HEADER_RECORD_SET> headers(lines.size() / kHeaderLines);
    for (size_t i = 0; i < lines.size(); ++i) {
        // An overlong line is refused here, since cutting it to the width below would lose
        // characters unnoticed.
        if (lines[i].size() > static_cast<size_t>(kHeaderLineWidth)) {
            throw FormatError(path.string() + ": header line " + std::to_string(i + 1) +
                              " is longer than 80 characters");
        }
        // Line index 25 goes to headers[1], lines[1], the second line of the second survey.
        headers[i / kHeaderLines].lines[i % kHeaderLines] = format_a(lines[i], kHeaderLineWidth);
    }
    return headers;
}

// Judges by the size alone: 3936 bytes are 2 surveys. The contents are not looked at.
int64_t header_file_survey_count(const fs::path& path) {
    BinaryFile file(path);
    if (file.size() % kHeaderFileSurveyBytes != 0) {
        throw FormatError(path.string() + ": header file of " + std::to_string(file.size()) +
                          " bytes is not a whole number of surveys of 1968 bytes");
    }
    return static_cast<int64_t>(file.size() / kHeaderFileSurveyBytes);
}

// Surveys count from 1. For n = 3 the offset is 2 x 1968 = 3936 and the first record named in an
// error is 49.
HEADER_RECORD_SET read_header_at(const fs::path& path, int64_t n) {
    if (n < 1) throw FormatError(path.string() + ": no survey " + std::to_string(n));
    BinaryFile file(path);
    uint64_t offset = static_cast<uint64_t>(n - 1) * kHeaderFileSurveyBytes;
    std::vector<uint8_t> bytes =
        file.read(offset, kHeaderFileSurveyBytes, "header of survey " + std::to_string(n));
    check_crlf_lines(bytes.data(), kHeaderLines, path, (n - 1) * kHeaderLines + 1);
    HEADER_RECORD_SET set;
    for (int k = 0; k < kHeaderLines; ++k) {
        set.lines[k] = get_text(bytes.data() + k * kHeaderFileLineBytes, kHeaderLineWidth);
    }
    return set;
}

void rewrite_header_line(const fs::path& path, int64_t n, int k, std::string_view text) {
    check_line_number(k);
    if (n < 1) throw FormatError(path.string() + ": no survey " + std::to_string(n));
    int64_t record = (n - 1) * kHeaderLines + k;
    uint64_t offset = static_cast<uint64_t>(record - 1) * kHeaderFileLineBytes;
    {
        // The record's CR LF is checked before anything is written, so a file of another layout is
        // refused unchanged. The inner block closes this reader before the file is opened for
        // writing.
        BinaryFile file(path);
        std::vector<uint8_t> old =
            file.read(offset, kHeaderFileLineBytes, "header record " + std::to_string(record));
        check_crlf_lines(old.data(), 1, path, record);
    }
    // Opened with in as well as out, because out alone would empty the file.
    std::fstream io(path, std::ios::binary | std::ios::in | std::ios::out);
    if (!io) throw FormatError("Cannot Write: " + path.string());
    std::string line = format_a(text, kHeaderLineWidth);
    io.seekp(static_cast<std::streamoff>(offset));
    // Writes the 80 characters and leaves the CR LF that follows them in place.
    io.write(line.data(), kHeaderLineWidth);
    // Closed before the last test, since buffered bytes may fail to reach the file only at this
    // point.
    io.close();
    if (!io) throw FormatError("Cannot Write: " + path.string());
}

// Does not throw when the file cannot be opened: fd_ stays negative and error_ keeps the reason
// for the caller to look at.
HeaderFileEditor::HeaderFileEditor(const fs::path& path) : path_(path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        error_ = errno != 0 ? errno : EISDIR;
        ::close(fd_);
        fd_ = -1;
        return;
    }
    // Taken once. The survey count, the bounds in rewrite_line and the length of the mapping use
    // this value, so it must not change while the file is mapped.
    size_ = static_cast<uint64_t>(st.st_size);
}

HeaderFileEditor::~HeaderFileEditor() {
    if (mapped_ != nullptr) ::munmap(mapped_, static_cast<size_t>(size_));
    if (fd_ >= 0) ::close(fd_);
}

// Compares the file's present size with the one taken at opening. A file that has grown passes;
// one that has shrunk throws with both sizes.
void HeaderFileEditor::check_size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        throw FormatError("Cannot Write: " + path_.string() + " (" + std::strerror(errno) + ")");
    }
    if (static_cast<uint64_t>(st.st_size) < size_) {
        throw FormatError("Cannot Write: " + path_.string() + " (cut short to " +
                          std::to_string(st.st_size) + " of " + std::to_string(size_) +
                          " bytes while the run rewrote it)");
    }
}

// Optional: on false nothing has changed and rewrite_line goes on through the descriptor. A second
// call keeps the existing mapping.
bool HeaderFileEditor::map_for_rewrites() {
    if (mapped_ != nullptr) return true;
    // An empty file is turned away here because mmap refuses a length of 0.
    if (fd_ < 0 || size_ == 0 || size_ > std::numeric_limits<size_t>::max()) return false;
    // MAP_SHARED carries the stores through to the file; a private mapping would keep them in this
    // process.
    void* m = ::mmap(nullptr, static_cast<size_t>(size_), PROT_READ | PROT_WRITE, MAP_SHARED,
                     fd_, 0);
    if (m == MAP_FAILED) return false;
    mapped_ = m;
    return true;
}

// Throws when the size is not a multiple of 1968, so that a file ending inside a survey is not
// counted as if it were whole.
int64_t HeaderFileEditor::survey_count() const {
    if (size_ % kHeaderFileSurveyBytes != 0) {
        throw FormatError(path_.string() + ": header file of " + std::to_string(size_) +
                          " bytes is not a whole number of surveys of 1968 bytes");
    }
    return static_cast<int64_t>(size_ / kHeaderFileSurveyBytes);
}

// The caller provides room for n bytes at out; a read that pread_exact does not report as done
// becomes a FormatError.
void HeaderFileEditor::read_at(uint64_t offset, size_t n, uint8_t* out) const {
    if (!pread_exact(fd_, offset, out, n)) {
        throw FormatError(path_.string() + ": cannot read the header file");
    }
}

// The result is in file order: element i is line k of survey i + 1, cut out at its full 80
// columns.
std::vector<std::string> HeaderFileEditor::line_of_every_survey(int k) const {
    check_line_number(k);
    const int64_t surveys = survey_count();
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(surveys));
    // Whole surveys at a time, about 1 MiB.
    constexpr int64_t kSurveysAtOnce = 512;
    // One buffer of 512 x 1968 = 1007616 bytes serves each round. With 1000 surveys the loop reads
    // 512 and then 488.
    std::vector<uint8_t> block(static_cast<size_t>(kSurveysAtOnce) * kHeaderFileSurveyBytes);
    for (int64_t first = 0; first < surveys; first += kSurveysAtOnce) {
        const int64_t count = std::min(kSurveysAtOnce, surveys - first);
        read_at(static_cast<uint64_t>(first) * kHeaderFileSurveyBytes,
                static_cast<size_t>(count) * kHeaderFileSurveyBytes, block.data());
        for (int64_t i = 0; i < count; ++i) {
            const uint8_t* survey = block.data() + i * kHeaderFileSurveyBytes;
            // Checks the 24 lines of the survey and not just line k, because rewrite_line does not
            // check the record again when the file is mapped.
            check_crlf_lines(survey, kHeaderLines, path_, (first + i) * kHeaderLines + 1);
            lines.push_back(get_text(survey + (k - 1) * kHeaderFileLineBytes, kHeaderLineWidth));
        }
    }
    return lines;
}

// Replaces the 80 characters of one record, through the mapping when there is one and through the
// descriptor otherwise. Text is cut or padded with blanks, so the file's size does not change.
void HeaderFileEditor::rewrite_line(int64_t n, int k, std::string_view text) {
    check_line_number(k);
    if (n < 1) throw FormatError(path_.string() + ": no survey " + std::to_string(n));
    const int64_t record = (n - 1) * kHeaderLines + k;
    const uint64_t offset = static_cast<uint64_t>(record - 1) * kHeaderFileLineBytes;
    if (offset > size_ || kHeaderFileLineBytes > size_ - offset) {
        throw FormatError(path_.string() + ": header record " + std::to_string(record) +
                          " lies outside the file (bytes " + std::to_string(offset + 1) + "-" +
                          std::to_string(offset + kHeaderFileLineBytes) + " of " +
                          std::to_string(size_) + ")");
    }
    char line[kHeaderLineWidth];
    const size_t used = std::min(text.size(), static_cast<size_t>(kHeaderLineWidth));
    std::memcpy(line, text.data(), used);
    std::memset(line + used, ' ', kHeaderLineWidth - used);
    if (mapped_ == nullptr) {
        // Without a mapping the old record is read first, and its CR LF must be in place before
        // the new characters are written over it.
        uint8_t old[kHeaderFileLineBytes];
        read_at(offset, kHeaderFileLineBytes, old);
        check_crlf_lines(old, 1, path_, record);
        if (!pwrite_all(fd_, offset, line, sizeof line)) {
            throw FormatError("Cannot Write: " + path_.string());
        }
        return;
    }
    // Through the mapping: the line written in the file's pages (the caller checked every
    // line when it read them). A page past the end of a file cut short since it was mapped
    // fails the copy; the part of its last page past the end takes the line without a word,
    // which check_size tells.
    if (!copy_mapped(static_cast<char*>(mapped_) + offset, line, sizeof line)) {
        // Called first because it throws the more exact message when the file has shrunk; the
        // general one below covers other causes.
        check_size();
        throw FormatError("Cannot Write: " + path_.string());
    }
}

// Flat header file -----------------------------------------------------------------------

namespace {

// Columns of the extra fields.
constexpr int kColInstSkip = 1921;   // I8
// Columns count from 1 and each field starts where the one before ends: 1921 + 8 = 1929. The
// widths and order must agree with encode_flat_header_line, which appends the fields without using
// these constants.
constexpr int kColVoldir = 1929;     // A4
constexpr int kColMask = 1933;       // A20
constexpr int kColInst = 1953;       // A24
constexpr int kColSummary = 1977;    // A9
constexpr int kColValue11 = 1986;    // F5.1
constexpr int kColValue12 = 1991;    // I2
constexpr int kColFirstYear = 1993;  // I4
constexpr int kColLastYear = 1997;   // I4
// The 18 counts of 7 columns end at 2001 + 126 - 1 = 2126, the length of a line with extras.
constexpr int kColCounts = 2001;     // 18 x I7
constexpr int kCountWidth = 7;

// Callers narrow the result without a further check, relying on the width: 4 columns hold at most
// 9999, which fits int16_t, and 8 columns at most 99999999, which fits int32_t.
int64_t flat_int(std::string_view text, int col, int width, std::string_view where,
                 const char* what) {
    std::optional<int64_t> v = read_int(text, col, width);
    if (!v) {
        throw FormatError(std::string(where) + ": " + what + " (columns " + std::to_string(col) +
                          "-" + std::to_string(col + width - 1) + ") is not a number");
    }
    return *v;
}

}  // namespace

// Builds 9 characters: an overall letter, then one letter for each code position read. Position 8
// is skipped, so the ninth code lands in the last place. "12" gives "BADXXXXXX": A and D for the
// two codes, X for the rest, and B in front because both kinds occur.
std::string flat_parameter_summary(std::string_view parameter_codes) {
    static constexpr int kPositions[] = {1, 2, 3, 4, 5, 6, 7, 9};
    std::string summary(9, ' ');
    bool analog = false, digital = false, both = false;
    for (int i = 0; i < 8; ++i) {
        size_t at = static_cast<size_t>(kPositions[i] - 1);
        // Codes missing from a short string count as '0' and so give X.
        char c = at < parameter_codes.size() ? parameter_codes[at] : '0';
        char letter = 'X';
        if (c == '1' || c == '4') {
            letter = 'A';
            analog = true;
        } else if (c == '2' || c == '5') {
            letter = 'D';
            digital = true;
        } else if (c == '3' || c == '6') {
            letter = 'B';
            both = true;
        }
        summary[static_cast<size_t>(i) + 1] = letter;
    }
    // A single B is enough, and so is an A in one place with a D in another. With X throughout,
    // the first character stays blank.
    if (both || (analog && digital)) {
        summary[0] = 'B';
    } else if (analog) {
        summary[0] = 'A';
    } else if (digital) {
        summary[0] = 'D';
    }
    return summary;
}

// A line without extras ends after the 1920 header characters, which is how
// decode_flat_header_line later tells the two forms apart.
std::string encode_flat_header_line(const FlatHeaderLine& line) {
    std::string out = line.header.text();
    if (!line.extras) return out;
    const FlatHeaderExtras& x = *line.extras;
    out += format_i(x.institution_skip, 8);
    out += format_a(x.voldir, 4);
    out += format_a(x.record_mask, 20);
    out += format_a(x.institution, 24);
    out += format_a(x.parameter_summary, 9);
    // The value is held in tenths and written in units: 125 goes out as 12.5.
    out += format_f(x.value11_tenths / 10.0, 5, 1);
    out += format_i(x.value12, 2);
    out += format_i(x.first_year, 4);
    out += format_i(x.last_year, 4);
    for (int32_t c : x.counts) out += format_i(c, kCountWidth);
    return out;
}

// The length alone decides whether extras are present, so a line that lost trailing blanks is
// refused, not guessed at. where appears only in error messages.
FlatHeaderLine decode_flat_header_line(std::string_view text, std::string_view where) {
    if (text.size() != static_cast<size_t>(kHeaderChars) &&
        text.size() != static_cast<size_t>(kFlatLineWithExtras)) {
        throw FormatError(std::string(where) + ": flat header line of " +
                          std::to_string(text.size()) + " characters (1920 or 2126 expected)");
    }
    FlatHeaderLine line;
    line.header = HEADER_RECORD_SET::from_text(text.substr(0, kHeaderChars));
    if (text.size() == static_cast<size_t>(kHeaderChars)) return line;
    FlatHeaderExtras x;
    x.institution_skip =
        static_cast<int32_t>(flat_int(text, kColInstSkip, 8, where, "institution skip"));
    x.voldir = read_text(text, kColVoldir, 4);
    x.record_mask = read_text(text, kColMask, 20);
    x.institution = read_text(text, kColInst, 24);
    x.parameter_summary = read_text(text, kColSummary, 9);
    std::optional<double> v11 = read_real(text, kColValue11, 5);
    if (!v11) {
        throw FormatError(std::string(where) +
                          ": value in tenths (columns 1986-1990) is not a "
                          "number");
    }
    // Rounds to the nearest tenth: 12.36 gives 124, where a plain cast would give 123.
    x.value11_tenths = static_cast<int16_t>(std::lround(*v11 * 10.0));
    x.value12 = static_cast<int16_t>(flat_int(text, kColValue12, 2, where, "value 12"));
    x.first_year = static_cast<int16_t>(flat_int(text, kColFirstYear, 4, where, "first year"));
    x.last_year = static_cast<int16_t>(flat_int(text, kColLastYear, 4, where, "last year"));
    for (size_t i = 0; i < x.counts.size(); ++i) {
        // Count i starts 7 columns after the one before: for i = 2 the column is 2001 + 14 = 2015.
        int col = kColCounts + static_cast<int>(i) * kCountWidth;
        x.counts[i] = static_cast<int32_t>(flat_int(text, col, kCountWidth, where, "count"));
    }
    // Attached last, once the extra fields have been read without an error.
    line.extras = std::move(x);
    return line;
}

// The lines are encoded before the file is touched, so an error while encoding leaves an existing
// file as it was.
void write_flat_header_file(const fs::path& path, const std::vector<FlatHeaderLine>& lines) {
    std::vector<std::string> text;
    for (const FlatHeaderLine& l : lines) text.push_back(encode_flat_header_line(l));
    write_text_lines(path, text);
}

std::vector<FlatHeaderLine> read_flat_header_file(const fs::path& path) {
    std::vector<std::string> text = read_text_lines(path);
    std::vector<FlatHeaderLine> lines;
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        lines.push_back(
            decode_flat_header_line(text[i], path.string() + " line " + std::to_string(i + 1)));
    }
    return lines;
}

}  // namespace tamvok::formats

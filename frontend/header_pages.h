// The header pages without windows: the header file they show (read as lines), the stepping
// from header to header with the menu items it enables, and the layout of every page (which
// columns of which header line each field shows, the fixed texts and the column captions).
//
// A header file holds 24 lines of 80 characters per survey (formats/header_set.h). Its
// headers are counted from its lines, so a file written with LF line ends (1944 bytes a
// survey) reads like one with CR LF (1968), and an empty file has no header.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "formats/header_set.h"

namespace tamvok::frontend {

// --- The header file ------------------------------------------------------------------------

class HeaderPageFile {
  public:
    // Opens the file for reading and counts its headers: its lines (CR LF or LF; a last line
    // without a line end counts) divided by 24. Throws windowed::MyException when the file
    // cannot be opened.
    void Open(const std::filesystem::path& path);
    void Close();
    bool IsOpen() const { return in_.is_open(); }
    const std::filesystem::path& Path() const { return path_; }

    // The whole headers in the file.
    int64_t Count() const { return static_cast<int64_t>(starts_.size()); }
    // Lines after the last whole header (a damaged file); they are not shown.
    int64_t LeftoverLines() const { return leftover_lines_; }

    // Header n (from 1): its 24 lines, each cut or blank-padded to 80 characters. Throws
    // windowed::MyException when n is not a header of the file or the file cannot be read.
    formats::HEADER_RECORD_SET Read(int64_t n);

  private:
    std::filesystem::path path_;
    std::ifstream in_;
    std::vector<std::streamoff> starts_;  // offset of each header's first line
    int64_t leftover_lines_ = 0;
};

// --- Stepping through the headers -----------------------------------------------------------

// The Headers menu items of a page.
struct HeaderMenuState {
    bool start_enabled = false;
    bool start_checked = false;
    bool previous_enabled = false;
    bool next_enabled = false;
    bool end_enabled = false;
    bool end_checked = false;
    bool operator==(const HeaderMenuState&) const = default;
};

enum class HeaderCommand { kStart, kPrevious, kNext, kEnd };

class HeaderNavigation {
  public:
    // A file of count headers, shown from the first (nothing to show and every item
    // disabled for an empty file).
    void Reset(int64_t count);
    // Runs a command; false (nothing changes) when its menu item is disabled.
    bool Run(HeaderCommand command);
    bool Enabled(HeaderCommand command) const;

    int64_t Count() const { return count_; }
    // The header shown (from 1); 0 when there is none.
    int64_t Current() const { return current_; }
    const HeaderMenuState& Menu() const { return menu_; }

  private:
    int64_t count_ = 0;
    int64_t current_ = 0;
    HeaderMenuState menu_;
};

// --- Page layouts ---------------------------------------------------------------------------

// A field of a page: its edit box name, and the columns of the header line it shows.
struct PageField {
    std::string_view name;
    int line;    // 1-24
    int column;  // from 1
    int width;
    std::string_view hint;
};

// A fixed text shown in the place of header columns (record type, format tag, the MGD77
// data-format description).
struct PageFixedText {
    std::string_view name;
    int line;
    int column;
    std::string_view text;
};

// A caption (italic) above a header line.
struct PageCaption {
    int line;
    int column;
    std::string_view text;
};

// Header kinds with pages: the database kind codes' header layouts.
struct HeaderPageLayout {
    formats::HeaderKind kind;
    int page;  // 1 or 2
    std::string_view class_name;
    std::string_view caption;
    int first_line;  // the lines the page shows
    int last_line;
    int width;  // the window's size as it is shown
    int height;
    std::string_view help_keyword;  // F1
    bool trim_fields;               // every field trimmed at the right before it is shown
    std::vector<PageField> fields;
    std::vector<PageFixedText> fixed;
    std::vector<PageCaption> captions;
    // False for pages that show only their fixed texts (ARO88).
    bool loads_headers = true;
};

// The layout of page 1 or 2 of a header kind.
const HeaderPageLayout& header_page_layout(formats::HeaderKind kind, int page);

// The text a field shows for a header: its columns of its line (trimmed at the right on
// pages that trim).
std::string page_field_text(const formats::HEADER_RECORD_SET& header, const PageField& field,
                            bool trim);

// The hint of the sequence boxes.
inline constexpr std::string_view kSequenceHint =
    "Tamvok Headers contain 24 80-character records. The last 2 characters of each record is "
    "the sequence number. ";

// The bottom panels' colour of a WYK04 header by the first letter of its data classification
// (line 1, column 23): "U" silver, "C" aqua, "S" red, as 0xRRGGBB; -1 leaves them as they are.
int wyk_classification_colour(const formats::HEADER_RECORD_SET& header);

// The header layout of a database kind code (MGD77 for 3 and 4, HYD93 5, WYK04 6, ARO88 2);
// false for another kind.
bool header_kind_of_code(uint8_t kind, formats::HeaderKind& out);

}  // namespace tamvok::frontend

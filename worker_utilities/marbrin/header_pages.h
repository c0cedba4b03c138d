// HTML header pages: one survey header (24 lines of 80 characters) laid out as captioned
// tables, one table per header line (the free documentation lines at the end share one),
// with a tooltip on every field. HYD93 and MGD77 headers have pages of their own captions,
// tooltips and field columns.
//
// A field's text is taken from its columns: all blank gives "&nbsp;", otherwise the text
// without trailing blanks, with "&", "<", ">" and '"' written as entities so that no header
// text can change the page's markup. Tooltips are escaped the same way.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/header_set.h"

namespace tamvok::utilities::marbrin {

enum class PageKind { kHyd93, kMgd77 };

// The addresses of the two format descriptions on the maker's web site.
inline constexpr std::string_view kHyd93FormatAddress = "http://www.tamvok.org/formats/hyd93.htm";
inline constexpr std::string_view kMgd77FormatAddress = "http://www.tamvok.org/formats/mgd77.htm";

// The horizontal datum written in place of a HYD93 header's own record datum (line 7,
// columns 1-39): a 5-character code and a 34-character name.
struct RecordDatum {
    std::string code;  // 5 characters
    std::string name;  // 34 characters
};

// The page's text with "&", "<", ">" and '"' as entities.
std::string escape_html(std::string_view text);
// The text a field shows: "&nbsp;" when all blank, else escaped without trailing blanks.
std::string page_field_text(std::string_view columns);

// The lines of the page of one header (without line ends).
std::vector<std::string> header_page_lines(const formats::HEADER_RECORD_SET& header, PageKind kind,
                                           const std::optional<RecordDatum>& datum = std::nullopt);
// The page as written: every line followed by CR LF.
std::string header_page(const formats::HEADER_RECORD_SET& header, PageKind kind,
                        const std::optional<RecordDatum>& datum = std::nullopt);

}  // namespace tamvok::utilities::marbrin

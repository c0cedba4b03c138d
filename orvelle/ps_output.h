// The plot file: plain-text PostScript after the Document Structuring Conventions 3.0.
//
// A file holds a document header (procedures and the fifteen pens), then one page per
// frame: the page header, the frame's limits comment, title block, map frame, graticule,
// clip path, coastline and tracks, closed by "showpage"; then the trailer. Every line is
// written whole, ended by CR LF. Numbers are right-aligned integers or fixed-point reals in
// fields of fixed width written through the suite's fixed-field helpers; a value too wide
// for its field is held at the widest value the field can show, never written as asterisks
// (the drawing code clips its coordinates into the fields first, so this only guards).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "orvelle/projection.h"

namespace tamvok::orvelle {

// The line end of the plot file and the other text files of the plot worker.
inline constexpr std::string_view kLineEnd = "\r\n";

// An integer right-aligned in width positions, held inside what the field can show.
std::string ps_int(int64_t value, int width);
// The smallest and largest integer a field of width positions shows.
int64_t ps_int_min(int width);
int64_t ps_int_max(int width);
// A real with decimals in width positions, held inside what the field can show.
std::string ps_real(double value, int width, int decimals);
// Text placed between "(" and ")" of a PostScript string: a backslash before each "(",
// ")" and "\", and control characters as octal escapes, so that no text can end the
// string or break the line.
std::string ps_text(std::string_view text);

// The pens: 0 grey (coastlines), 1 black (frame, texts, monochrome tracks), 2 red (search
// polygons), 1..14 cycled over colour-coded tracks.
inline constexpr int kPenCount = 15;
// The definition line of a pen (50 characters, blank-padded).
std::string pen_definition(int pen);
// The line that selects a pen: "pen" and its two-digit number.
std::string pen_line(int pen);

// An open plot file: lines go to out, each followed by CR LF.
class PsWriter {
  public:
    explicit PsWriter(std::ostream& out) : out_(out) {}
    void line(std::string_view text);
    std::ostream& stream() { return out_; }
    bool good() const { return out_.good(); }

  private:
    std::ostream& out_;
};

// The document header, written once when a file is opened; with arrows the arrow procedure
// of the Lamont-negative plots is defined.
void write_document_header(PsWriter& ps, const PageSettings& page, bool arrows);
// The page header of a frame; page_number is the page's number in its file.
void write_page_header(PsWriter& ps, const PageSettings& page, int page_number);
// "% PLOTTING LIMITS:" with the frame's limits.
void write_limits_comment(PsWriter& ps, const FrameLimits& limits);
// The map frame: the translate to the map's corner and the frame's outline.
void write_map_frame(PsWriter& ps, const FrameProjection& projection);
// The clip path of the map.
void write_clip_path(PsWriter& ps, const FrameProjection& projection);
// The lines of a closed rectangle path from (0, 0) over the map's extent (without the
// final paint or clip operator), as the frame, the clip path and the legend's restored
// clip draw it.
void write_map_outline(PsWriter& ps, const FrameProjection& projection);
// The end of a file: "%%Trailer", "%%Pages: " with the count, "%%EOF".
void write_trailer(PsWriter& ps, int pages);

}  // namespace tamvok::orvelle

/*
 * Writes the text around a plotted map: the heading, the survey texts that depend on the framing,
 * and the legend below the map. Header fields and flags are first turned into texts of fixed
 * width, which the two title writers place at fixed positions, so neighbouring texts stay in their
 * columns. Legend keeps its row and column between calls and must be reset before a new legend
 * begins. Its entries count from the map's corner and replace the clip path, so the map frame has
 * to be in place before them.
 */
#include "orvelle/title_legend.h"

#include "formats/fields.h"

namespace tamvok::orvelle {

namespace {

using formats::format_a;
using formats::put_field;

// Fits the text to its width first and escapes it afterwards. The other order would count the
// backslashes as columns and could separate one from its character.
std::string shown(std::string_view text, int width) {
    return ps_text(format_a(text, width));
}

// The column counts from 1, as put_field expects. An empty name marks a flag that has no text.
struct NamedColumn {
    std::string_view name;
    int column;
};

}  // namespace

// Both branches give 12 characters, so a hidden key leaves the same space as a shown one.
std::string key_label(std::string_view key) {
    if (!key.empty() && key.front() == '_') return std::string(12, ' ');
    return "KEY " + format_a(key, 8);
}

std::string survey_dates(PlotKind kind, const formats::HEADER_RECORD_SET& h) {
    switch (kind) {
        case PlotKind::kTrackline:
        case PlotKind::kAro88:
            return h.field(4, 1, 8) + " " + h.field(4, 41, 8);
        case PlotKind::kHydrographic:
            return h.field(3, 59, 4) + " " + h.field(3, 63, 4) + std::string(8, ' ');
        case PlotKind::kWyk:
            return h.field(3, 54, 8) + " " + h.field(3, 62, 8);
    }
    // Reached only for a value outside the four kinds; the 17 blanks keep the length of the other
    // results.
    return std::string(17, ' ');
}

std::string parameter_list(PlotKind kind, const std::array<int, 6>& flags) {
    static constexpr NamedColumn kTrackline[5] = {{"bathymetry", 1},
                                                  {"magnetics", 13},
                                                  {"gravity", 24},
                                                  {"seismics", 33},
                                                  {"sidescan/refrac", 43}};
    static constexpr NamedColumn kAro88[5] = {{"total-field", 1},
                                              {"xyz-comp", 14},
                                              {"dhz-comp", 24},
                                              {"res-field", 34},
                                              {"radiometrics", 45}};
    static constexpr NamedColumn kHydro[5] = {{"bathymetry", 1}, {"features", 13}, {}, {}, {}};
    // Any kind other than the first two uses the hydrographic names, Wyk plots included.
    const NamedColumn* names = kind == PlotKind::kTrackline ? kTrackline
                               : kind == PlotKind::kAro88   ? kAro88
                                                            : kHydro;
    std::string list(60, ' ');
    for (size_t k = 0; k < 5; ++k) {
        // Flag 0 is never looked at, which is why name k belongs to flag k + 1. The second
        // condition skips the unused hydrographic places even when their flags are set.
        if (flags[k + 1] == 0 || names[k].name.empty()) continue;
        put_field(list, names[k].column, static_cast<int>(names[k].name.size()), names[k].name);
    }
    list.resize(60, ' ');
    return list;
}

// The pen and fonts stay in force for what follows, so each font line must come before the texts
// it applies to.
void write_title_heading(PsWriter& ps, const TitleTexts& t) {
    ps.line(pen_line(1));
    ps.line("/Times-Roman findfont 30 scalefont setfont");
    ps.line("0 1104 m (" + ps_text(key_label(t.key)) + ") show");
    ps.line("300 1104 m (" + shown(t.title, 24) + ") show");
    ps.line("900 1104 m (" + shown(t.parameter, 12) + ") show");
    ps.line("/Times-Roman findfont 16 scalefont setfont");
    ps.line("0 5 m (" + shown(t.projection, 19) + ") show");
}

void write_title_framing(PsWriter& ps, std::string_view framing, const SurveyTexts& s) {
    if (framing == "SURV" || framing == "SLIM") {
        ps.line("/Times-Roman findfont 20 scalefont setfont");
        ps.line("184 0 m (" + shown(s.source, 24) + ") show");
        ps.line("430 0 m (" + shown(s.platform, 21) + ") show");
        ps.line("668 0 m (" + shown(s.dates, 17) + ") show");
        ps.line("886 0 m (" + shown(s.vask, 8) + ") show");
        ps.line("1020 0 m (" + shown(s.survey_id, 8) + ") show");
        // The parameters run up the right side. The move comes before the rotation because its
        // coordinates belong to the unrotated page; turning back by -90 afterwards restores the
        // axes for later output.
        ps.line("1120 72 m 90 rotate");
        ps.line("(" + shown(s.parameters, 60) + ") show");
        ps.line("-90 rotate");
    } else if (framing == "SOUR") {
        ps.line("/Times-Roman findfont 20 scalefont setfont");
        ps.line("880 0 m (" + shown(s.source, 24) + ") show");
    } else if (framing == "PLAT") {
        ps.line("/Times-Roman findfont 20 scalefont setfont");
        // The source moves left to 580 here, since the platform takes the place at 880 that SOUR
        // gives to the source.
        ps.line("580 0 m (" + shown(s.source, 24) + ") show");
        ps.line("880 0 m (" + shown(s.platform, 21) + ") show");
    }
}

bool Legend::WRITE_LEGEND(PsWriter& ps, const FrameProjection& p, std::string_view text,
                          int width) {
    ++column_;
    // Each entry takes its width plus one blank out of 98 columns: width 8 gives ten to a row, 21
    // gives four and 24 gives three.
    if (column_ > 98 / (width + 1)) {
        column_ = 1;
        ++row_;
    }
    // Tested before anything is written, so a refused entry leaves the output unchanged. The row
    // never goes down by itself, so later calls also return false until a reset.
    if (row_ >= kRows) return false;
    // A character takes 13 units, so the tenth id of width 8 starts at 9 * 9 * 13 = 1053, less the
    // offset that leads from the map's corner back to the plotting area.
    const int64_t x = static_cast<int64_t>(column_ - 1) * (width + 1) * 13 - p.x_offset();
    const int64_t y = -(25 * static_cast<int64_t>(row_) + p.y_offset());
    // The legend lies outside the map and would be cut away by its clip path. PostScript's clip
    // can only narrow the area, so it is first reset in full and then set to the map again after
    // the text.
    ps.line("initclip");
    ps.line("/Courier-Bold findfont 20 scalefont setfont");
    ps.line(ps_int(x, 4) + " " + ps_int(y, 4) + " m (" + ps_text(text) + ") show");
    write_clip_path(ps, p);
    return true;
}

}  // namespace tamvok::orvelle

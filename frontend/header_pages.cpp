/*
 * Turns a file of fixed-column header text into what the header pages display: where each header
 * starts, which one is current, and which columns go in which box. HeaderPageFile::Open scans the
 * file once and stores the byte offset of each whole 24-line header, and Read then seeks to one
 * and returns its lines. HeaderNavigation never touches the file: it is given a count by Reset and
 * keeps the current number and the menu state in step, so the caller reads the header after a
 * successful Run. The layouts are constant tables, built together on the first request and handed
 * out by reference. page_field_text joins the two sides by cutting a layout field's columns out of
 * a header that was read.
 */
#include "frontend/header_pages.h"

#include <array>
#include <map>
#include <set>
#include <utility>

#include "formats/fields.h"
#include "windowed_common/general_helpers.h"

namespace tamvok::frontend {

namespace {

using formats::HeaderKind;
using windowed::MyException;

// Lines per header, 24. The layouts, the offset scan in Open and the loop in Read all depend on
// it, so they must agree on the same value.
constexpr int kLines = formats::kHeaderLines;
// Open scans the file in pieces of this size, so memory use stays the same however large the
// header file is.
constexpr size_t kReadChunk = 64 * 1024;

// --- Hints -----------------------------------------------------------------------------------

constexpr std::string_view kHintSurvId = "Survey identifier (cruise id), 8 characters.";
constexpr std::string_view kHintVaskId = "Catalogue (Vask) number of the survey.";
// Used for the box named editVaskId on the WYK04 page: the box keeps the name it has in the other
// kinds, but its columns hold the Wyk number there.
constexpr std::string_view kHintWykId = "Wyk number of the survey.";
constexpr std::string_view kHintCreateDate = "Date the header was created (yyyymmdd).";
constexpr std::string_view kHintInst = "Source institution: the organisation that collected the data.";
constexpr std::string_view kHintCountry = "Country of the source institution.";
constexpr std::string_view kHintPlatform = "Name of the platform (ship, aircraft...).";
constexpr std::string_view kHintChief = "Chief scientist(s) or chief hydrographer.";
constexpr std::string_view kHintAddDoc = "Additional documentation.";

// The field is five columns wide, one code per kind of data in the order listed. For example,
// 55100 reads as bathymetry and magnetics digital and in the file, gravity on analog records, and
// neither kind of seismics surveyed.
constexpr std::string_view kHintMgd77Params =
    "Parameters surveyed: bathymetry, magnetics, gravity, high resolution seismics, deep "
    "penetration seismics (one code each)\n"
    "0 - Not surveyed\n"
    "1 - Analog records only\n"
    "3 - Digital, not included in this file\n"
    "5 - Digital, included in this file";
// Reached through mgd77_line2 by MGD77, HYD93 and ARO88 and used directly by WYK04, so an edit
// here shows on page 1 of all four kinds.
constexpr std::string_view kHintPlatformTypeCode =
    "Platform type code\n"
    "0 - Unspecified\n"
    "1 - Surface ship\n"
    "2 - Submersible ship\n"
    "3 - Aircraft\n"
    "4 - Buoy\n"
    "5 - Spacecraft\n"
    "6 - Launch\n"
    "7 - Barge\n"
    "8 - Fixed platform\n"
    "9 - Other";
constexpr std::string_view kHintBathDatum =
    "Bathymetry datum code\n"
    "00 - No correction applied (sea level)\n"
    "01 - Lowest normal low water\n"
    "02 - Mean lower low water\n"
    "03 - Lowest low water\n"
    "04 - Mean lower low water spring\n"
    "05 - Indian spring low water\n"
    "06 - Mean low water spring\n"
    "07 - Mean sea level\n"
    "08 - Mean low water\n"
    "09 - Equatorial spring low water\n"
    "10 - Tropic lower low water\n"
    "11 - Lowest astronomical tide\n"
    "88 - Other (see additional documentation)";
constexpr std::string_view kHintMagRefField =
    "Magnetic reference field code\n"
    "00 - AWC 70      01 - AWC 75\n"
    "02 - IGRF-65     03 - IGRF-75\n"
    "04 - GSFC-1266   05 - GSFC (POGO) 0674\n"
    "06 - UK 75       07 - POGO 0368\n"
    "08 - POGO 1068   09 - POGO 0869\n"
    "10 - IGRF-80     11 - IGRF-85\n"
    "12 - IGRF-90     13 - IGRF-95\n"
    "14 - IGRF-2000\n"
    "88 - Other (see additional documentation)";
constexpr std::string_view kHintGravFormula =
    "Theoretical gravity formula code\n"
    "1 - Heiskanen 1924\n"
    "2 - International 1930\n"
    "3 - IAG System 1967\n"
    "4 - IAG System 1980\n"
    "8 - Other (see additional documentation)";
constexpr std::string_view kHintGravRefSys =
    "Gravity reference system code\n"
    "1 - Potsdam System\n"
    "2 - System IGSN 71\n"
    "3 - System IAG 1980\n"
    "9 - Other (see additional documentation)";
// Worked example: a square at 34 north, 118 west is in quadrant 7, with latitude tens 3 and
// longitude tens 11, which gives 7311.
constexpr std::string_view kHintTenDegree =
    "Ten-degree area identifiers: quadrant digit (1 NE, 3 SE, 5 SW, 7 NW), then the "
    "latitude tens digit and the longitude tens digits of each ten-degree square crossed.";
// For the MGD77 and ARO88 pages. On the MGD77 page a latitude has 3 columns and a longitude 4,
// enough for a sign and the whole degrees, as in -90 and -180.
constexpr std::string_view kHintLimitsDeg = "Survey limits in whole degrees.";
// For the HYD93 and WYK04 pages, whose columns are wider because the point and two decimals are
// written out: -89.99 fills the 6 columns of a latitude and -179.99 the 7 of a longitude.
constexpr std::string_view kHintLimitsCdeg =
    "Survey limits in hundredths of degrees (explicit decimal point).";

constexpr std::string_view kHintHydParams =
    "Parameters surveyed\n"
    "S - Bathymetric Soundings\n"
    "F - Hydrographic Features";
constexpr std::string_view kHintSoundVel =
    "Sound velocity correction code\n"
    "0 - Undetermined\n"
    "1 - Corrected, method follows\n"
    "2 - Uncorrected, 1463 meters/sec\n"
    "3 - Uncorrected, 1500 meters/sec\n"
    "4 - Uncorrected, unknown velocity\n"
    "5 - Non-acoustic depth measurement";
constexpr std::string_view kHintHDatum =
    "Horizontal datum code\n"
    "ZUV01 to ZUV39 - regional and world datums, for example:\n"
    "ZUV06 - North American Datum 1927\n"
    "ZUV31 - North American Datum of 1983\n"
    "ZUV33 - World Geodetic System (WGS) 1972\n"
    "ZUV34 - World Geodetic System (WGS) 1984\n"
    "QMXHA, QMXPR, QMXSL, QMXSG, QMXSP, QMXAL - early island datums\n"
    "ZUVXX - Undetermined Datum";
constexpr std::string_view kHintVDatum =
    "Vertical datum code\n"
    "00 - Undetermined vertical datum\n"
    "01 to 29 - mean sea level, low and high water datums, Great Lakes and river datums";
// The first of the four letters, in column 23, is the one wyk_classification_colour turns into a
// colour.
constexpr std::string_view kHintWykClassData =
    "Data classification (4 letters)\n"
    "Classification: U - Unclassified, C - Confidential, S - Secret\n"
    "Compartment: D, O\n"
    "Caveat: C\n"
    "Distribution: A, B, C, D, F, U";
constexpr std::string_view kHintWykClassMeta = "Metadata classification (3 letters).";
constexpr std::string_view kHintWykParams =
    "Survey parameters (4 letters)\n"
    "Soundings: D - Digital, A - Analog, B - Both\n"
    "Derived from: E - Echo sounder, M - Multibeam, L - Lidar, A - Altimetry/satellite,\n"
    "   C - Digitized charts, P - Lead line, T - Digitized contours, B - Multiple sources,\n"
    "   U - Unknown\n"
    "Hydrographic features\n"
    "Other data: M - Magnetics, G - Gravity, S - Seismics, B - Multiple";
constexpr std::string_view kHintWykCoverage =
    "Type of coverage (2-letter code, also the first two characters of the survey id)\n"
    "CO - Contours\n"
    "DC - Digital charts\n"
    "DP - Discreet points\n"
    "HC - Hardcopy charts\n"
    "SF - Nav surface\n"
    "RP - Reports\n"
    "SC - Soundings with contours\n"
    "SU - Surveys\n"
    "TR - Tracklines\n"
    "UN - Unknown\n"
    "XX - In process";

// --- Layouts ---------------------------------------------------------------------------------

// The additional-documentation fields from line first to 24 ("editAddDoc13" ...). Their
// names live as long as the layouts.
std::vector<PageField> add_doc_fields(int first, std::string_view prefix) {
    // A set gives each name a fixed address that later insertions do not move, so views of the
    // names stay valid; a vector of strings could relocate them as it grows. Asking for the same
    // name again, as several layouts do for editAddDoc18 to editAddDoc24, finds the existing entry
    // instead of adding one.
    static std::set<std::string> names;
    std::vector<PageField> fields;
    for (int line = first; line <= kLines; ++line) {
        const std::string name =
            std::string(prefix) + (line < 10 ? "0" : "") + std::to_string(line);
        // Each documentation line is one box over columns 1 to 78. The name is taken from the set
        // and not from the local string, which is gone at the end of this pass.
        fields.push_back({*names.insert(name).first, line, 1, 78, kHintAddDoc});
    }
    return fields;
}

// Appends b after a, keeping the order of both. Taking a by value lets a braced list be passed
// straight in and extended, and nesting the calls puts shared rows such as mgd77_line2 between two
// lists.
std::vector<PageField> joined(std::vector<PageField> a, const std::vector<PageField>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<PageField> mgd77_line2() {
    return {{"editCountry", 2, 1, 18, kHintCountry},
            {"editPlatform", 2, 19, 21, kHintPlatform},
            {"editPlatTypeCode", 2, 40, 1, kHintPlatformTypeCode},
            {"editPlatType", 2, 41, 6, "Platform type name."},
            {"editChief", 2, 47, 32, kHintChief}};
}

HeaderPageLayout mgd77_page1() {
    // The numbers after the title are the first and last header line of the page. Page 2 has to
    // begin at the line after this page's last, or a line would be shown twice or not at all. The
    // empty braces stand for the lists that are filled in below.
    HeaderPageLayout l{HeaderKind::Mgd77, 1, "TchildMGD77A", "MGD77 Header (page 1 of 2)", 1, 9,
                       674, 420, "h_header", false, {}, {}, {}};
    // Entries read name, line, first column, width, hint, with lines and columns counted from 1. A
    // field ends at column + width - 1: editInst starts at 40, is 39 wide and so ends at 78. Page
    // code looks boxes up by these names, so renaming one here also means changing its users.
    l.fields = joined(
        {{"editSurvId", 1, 2, 8, kHintSurvId},
         {"editVaskId", 1, 15, 8, kHintVaskId},
         {"editParamSurv", 1, 27, 5, kHintMgd77Params},
         {"editCreateDate", 1, 32, 8, kHintCreateDate},
         {"editInst", 1, 40, 39, kHintInst}},
        joined(mgd77_line2(),
               {{"editProject", 3, 1, 58, "Project, cruise and leg."},
                {"editFunding", 3, 59, 20, "Funding agency."},
                {"editStartDate", 4, 1, 8, "Departure date (yyyymmdd)."},
                {"editStartPort", 4, 9, 32, "Port of departure."},
                {"editEndDate", 4, 41, 8, "Arrival date (yyyymmdd)."},
                {"editEndPort", 4, 49, 30, "Port of arrival."},
                {"editNavInstrument", 5, 1, 40, "Navigation instrumentation."},
                {"editPosMethod", 5, 41, 38, "Geodetic datum and position determination method."},
                {"editBathInstrument", 6, 1, 40, "Bathymetry instrumentation."},
                {"editBathAdd", 6, 41, 38, "Additional forms of bathymetry data."},
                {"editMagInstrument", 7, 1, 40, "Magnetics instrumentation."},
                {"editMagAdd", 7, 41, 38, "Additional forms of magnetics data."},
                {"editGravInstrument", 8, 1, 40, "Gravity instrumentation."},
                {"editGravAdd", 8, 41, 38, "Additional forms of gravity data."},
                {"editSeisInstrument", 9, 1, 40, "Seismic instrumentation."},
                {"editSeisFormats", 9, 41, 38, "Formats of seismic data."}}));
    l.fixed = {{"editRecType", 1, 1, "4"}, {"editFormatTag", 1, 10, "MGD77"}};
    // A caption is one string per header line, and the spaces inside it roughly line its words up
    // with the fields of that line. Moving or resizing a field usually means respacing its caption
    // too.
    l.captions = {
        {1, 1, "survey         Vask Num  bmghd  cr-date   source institution"},
        {2, 1, "country              platform name          c type      chief scientist(s)"},
        {3, 1, "Project, cruise and leg                                     funding"},
        {4, 1, "date     departure port                     date     arrival port"},
        {5, 1, "navigation instrumentation                geodetic datum / positioning"},
        {6, 1, "bathymetry instrumentation                additional forms of bathymetry data"},
        {7, 1, "magnetics instrumentation                 additional forms of magnetics data"},
        {8, 1, "gravity instrumentation                   additional forms of gravity data"},
        {9, 1, "seismic instrumentation                   formats of seismic data"},
    };
    return l;
}

HeaderPageLayout mgd77_page2() {
    HeaderPageLayout l{HeaderKind::Mgd77, 2, "TchildMGD77B", "MGD77 Header (page 2 of 2)", 10, 24,
                       679, 460, "h_header", false, {}, {}, {}};
    l.fields = joined(
        {{"editTopLat", 11, 41, 3, kHintLimitsDeg},
         {"editBottomLat", 11, 44, 3, kHintLimitsDeg},
         {"editLeftLon", 11, 47, 4, kHintLimitsDeg},
         {"editRightLon", 11, 51, 4, kHintLimitsDeg},
         {"editBathDigRate", 12, 1, 3, "Bathymetry digitizing rate (tenths of minutes)."},
         {"editBathSampRate", 12, 4, 12, "Bathymetry sampling rate."},
         {"editBathSoundVel", 12, 16, 5, "Assumed sound velocity (tenths of meters/second)."},
         {"editBathDatumCode", 12, 21, 2, kHintBathDatum},
         {"editBathInterpolate", 12, 23, 56, "Bathymetry interpolation scheme."},
         {"editMagDigRate", 13, 1, 3, "Magnetics digitizing rate (tenths of minutes)."},
         {"editMagSampRate", 13, 4, 2, "Magnetics sampling rate (minutes)."},
         {"editMagTowDist", 13, 6, 4, "Magnetic sensor tow distance (meters)."},
         {"editMagSensorDepth", 13, 10, 5, "Magnetic sensor depth (tenths of meters)."},
         {"editMagSensorSep", 13, 15, 3, "Horizontal sensor separation (meters)."},
         {"editMagRefFieldCode", 13, 18, 2, kHintMagRefField},
         {"editMagRefField", 13, 20, 12, "Magnetic reference field."},
         {"editMagResMethod", 13, 32, 47, "Method of deriving the magnetic residual field."},
         {"editGravDigRate", 14, 1, 3, "Gravity digitizing rate (tenths of minutes)."},
         {"editGravSampRate", 14, 4, 2, "Gravity sampling rate (minutes)."},
         {"editGravFormulaCode", 14, 6, 1, kHintGravFormula},
         {"editGravFormula", 14, 7, 17, "Theoretical gravity formula."},
         {"editGravRefSysCode", 14, 24, 1, kHintGravRefSys},
         {"editGravRefSys", 14, 25, 16, "Gravity reference system."},
         {"editGravCorrect", 14, 41, 38, "Corrections applied to the gravity data."},
         {"editGravValStart", 15, 1, 7, "Departure base station gravity (tenths of mgals)."},
         {"editGravBaseStart", 15, 8, 33, "Departure base station description."},
         {"editGravValEnd", 15, 41, 7, "Arrival base station gravity (tenths of mgals)."},
         {"editGravBaseEnd", 15, 48, 31, "Arrival base station description."},
         {"editNum10Ids", 16, 1, 2, "Number of ten-degree identifiers."},
         {"editIds1", 16, 4, 75, kHintTenDegree},
         {"editIds2", 17, 1, 75, kHintTenDegree}},
        add_doc_fields(18, "editAddDoc"));
    l.fixed = {
        {"editFormatDesc1", 10, 1,
         "A(I1,A8,I3,I4,3I2,F5.3,F8.5,F9.5,I1,F6.4,F6.1,I2,I1,3F6.1,I1,F5.1,F6.0,F7.1,"},
        {"editFormatDesc2", 11, 1, "F6.1,F5.1,A5,A6,I1)"},
    };
    l.captions = {
        {10, 1, "data format description"},
        {11, 41, "top,bot,left,right->"},
        {12, 1, "dr   samp.rate    svel  bd   interpolation scheme"},
        {13, 1, "dr  sr  tow  sdpth hss  c  ref.field       method of deriving res. field"},
        {14, 1, "dr  sr c  gravity formula   c  reference sys.    corrections applied"},
        {15, 1, "base g    dep. base station  description    base g    arr. base station description"},
        {16, 1, "#                      10-degree area identifiers"},
        {18, 1, "additional documentation"},
    };
    return l;
}

HeaderPageLayout hyd93_page1() {
    HeaderPageLayout l{HeaderKind::Hyd93, 1, "TchildHYD93A", "HYD93 Header (page 1 of 2)", 1, 9,
                       656, 420, "h_header", false, {}, {}, {}};
    l.fields = joined(
        {{"editSurvId", 1, 2, 8, kHintSurvId},
         {"editVaskId", 1, 15, 8, kHintVaskId},
         {"editParamSurv", 1, 27, 5, kHintHydParams},
         {"editCreateDate", 1, 32, 8, kHintCreateDate},
         {"editInst", 1, 40, 39, kHintInst}},
        joined(mgd77_line2(),
               {{"editProject", 3, 1, 29, "Project."},
                {"editSurveyType", 3, 30, 29, "Type of survey."},
                {"editStartYear", 3, 59, 4, "Year the survey started."},
                {"editEndYear", 3, 63, 4, "Year the survey ended."},
                {"editScale", 3, 67, 12, "Scale of the survey."},
                {"editAreaGeneral", 4, 1, 26, "General area."},
                {"editAreaSpecific", 4, 27, 52, "Specific area."},
                {"editSurveyQuality", 5, 1, 42, "Quality of the survey."},
                {"editProcessingStatus", 5, 43, 36, "Processing status."},
                {"editPosMethod", 6, 1, 78, "Position determination."},
                {"editHDatumRecsCode", 7, 1, 5, kHintHDatum},
                {"editHDatumRecs", 7, 6, 34, "Horizontal datum of the data records."},
                {"editHDatumOrigCode", 7, 40, 5, kHintHDatum},
                {"editHDatumOrig", 7, 45, 34, "Horizontal datum of the original survey."},
                {"editVerticalDatumCode", 8, 1, 2, kHintVDatum},
                {"editVerticalDatum", 8, 3, 51, "Vertical datum."},
                {"editAveTide", 8, 54, 4, "Tide range."},
                {"editOrigUnits", 8, 58, 21, "Original sounding units."},
                {"editSoundingMethod", 9, 1, 78, "Sounding method."}}));
    l.fixed = {{"editRecType", 1, 1, "4"}, {"editFormatTag", 1, 10, "HYD93"}};
    l.captions = {
        {1, 1, "survey         Vask Num  SF     cr-date   source institution"},
        {2, 1, "country            platform   name       c  type     chief scientist(s)"},
        {3, 1, "Project                         type of survey               styr endyr  scale"},
        {4, 1, "area-general                 area-specific"},
        {5, 1, "quality of survey description                processing status description"},
        {6, 1, "                      position determination"},
        {7, 1, "hdrCode  horizontal datum (in records)      hdoCode   horizontal datum (original)"},
        {8, 1, "vdCode    vertical datum                                aveTide  original units"},
        {9, 1, "sounding method"},
    };
    return l;
}

HeaderPageLayout hyd93_page2() {
    HeaderPageLayout l{HeaderKind::Hyd93, 2, "TchildHYD93B", "HYD93 Header (page 2 of 2)", 10, 24,
                       648, 392, "h_header", false, {}, {}, {}};
    l.fields = joined({{"editSoundVelCode", 10, 1, 1, kHintSoundVel},
                       {"editSoundVel", 10, 2, 77, "Sound velocity correction."},
                       {"editDataProcess", 11, 1, 78, "Data processing methodology."},
                       {"editFormat1", 12, 1, 52, "Format of the HYD93 data records."},
                       {"editTopLat", 12, 53, 6, kHintLimitsCdeg},
                       {"editBottomLat", 12, 59, 6, kHintLimitsCdeg},
                       {"editLeftLon", 12, 65, 7, kHintLimitsCdeg},
                       {"editRightLon", 12, 72, 7, kHintLimitsCdeg}},
                      add_doc_fields(13, "editAddDoc"));
    l.captions = {
        {10, 1, "svCode               sound velocity correction"},
        {11, 1, "data processing methodology"},
        {12, 1, "HYD93 Ascii format                          TopLat BotLat  LeftLon RightLon"},
        {13, 1, "additional documentation"},
    };
    return l;
}

HeaderPageLayout wyk04_page1() {
    HeaderPageLayout l{HeaderKind::Wyk04, 1, "TchildWYK04A", "WYK04 Header (page 1 of 2)", 1, 9,
                       683, 377, "h_header", true, {}, {}, {}};
    l.fields = {
        {"editSurvId", 1, 2, 8, "Survey id (Wyk file id)."},
        {"editVaskId", 1, 15, 8, kHintWykId},
        {"EditClassData", 1, 23, 4, kHintWykClassData},
        {"EditClassMeta", 1, 27, 3, kHintWykClassMeta},
        {"editParamSurv", 1, 30, 4, kHintWykParams},
        {"editCreateDate", 1, 34, 8, kHintCreateDate},
        {"editInst", 1, 42, 37, kHintInst},
        {"editCountry", 2, 1, 36, "Collector country."},
        {"editPlatform", 2, 37, 35, kHintPlatform},
        {"editPlatTypeCode", 2, 72, 1, kHintPlatformTypeCode},
        {"editPlatType", 2, 73, 6, "Platform type."},
        {"EditHDocNum", 3, 1, 5, "Incoming document number."},
        {"editDraftCode", 3, 6, 2, "Draft code."},
        {"EditDraft", 3, 8, 5, "Draft (meters)."},
        {"editCoverageType", 3, 13, 26, kHintWykCoverage},
        {"editSurveyType", 3, 39, 15, "Type of survey."},
        {"editStartDate", 3, 54, 8, "Start date."},
        {"editEndDate", 3, 62, 8, "End date."},
        {"editScale", 3, 70, 9, "Scale."},
        {"EditAreaCode", 4, 1, 2, "Area code."},
        {"editAreaGeneral", 4, 3, 24, "General area."},
        {"editAreaSpecific", 4, 27, 52, "Specific area."},
        {"EditEval", 5, 1, 1, "Evaluation."},
        {"EditPosErr", 5, 2, 6, "Position error."},
        {"EditDepthErr", 5, 8, 7, "Depth error."},
        {"EditProjectId", 5, 15, 8, "Project id."},
        {"editProject", 5, 23, 44, "Project name."},
        {"EditSheetId", 5, 67, 12, "Sheet id."},
        {"EditGridCode", 6, 1, 2, "Grid code."},
        {"EditGrid", 6, 3, 36, "Grid name."},
        {"EditProjectionCode", 6, 39, 2, "Projection code."},
        {"EditProjection", 6, 41, 38, "Projection name."},
        {"editHDatumRecsCode", 7, 1, 5, kHintHDatum},
        {"editHDatumRecs", 7, 6, 34, "Horizontal datum of the data records."},
        {"editHDatumOrigCode", 7, 40, 5, kHintHDatum},
        {"editHDatumOrig", 7, 45, 34, "Horizontal datum of the original survey."},
        {"editVerticalDatumCode", 8, 1, 6, "Sounding datum code."},
        {"editVerticalDatum", 8, 7, 45, "Sounding datum."},
        {"EditZ00val", 8, 52, 6, "z00 value."},
        {"editOrigUnits", 8, 58, 21, "Original sounding units."},
        {"editPosMethod", 9, 1, 78, "Position determination (navigation system)."},
    };
    l.fixed = {{"editRecType", 1, 1, "4"}, {"editFormatTag", 1, 10, "WYK04"}};
    l.captions = {
        {1, 1, "survey          Wyk Num dclas mclas param cr-date   source institution"},
        {2, 1, "collector country                                    platform name        c p-type"},
        {3, 1, "hdoc# d-co draft  type of coverage          type of survey  startdate enddate   scale"},
        {4, 1, "a-co  area-general                 area-specific"},
        {5, 1, "e pos-err dpth-err proj-id     project name                               sheet-id"},
        {6, 1, "g-co  grid name                          p-co  projection name"},
        {7, 1, "hdrCode  horizontal datum (in records)    hdoCode   horizontal datum (original)"},
        {8, 1, "sdtm-co   sounding datum                              z00-val  original units"},
        {9, 1, "position determination (naviagtion system)"},
    };
    return l;
}

HeaderPageLayout wyk04_page2() {
    HeaderPageLayout l{HeaderKind::Wyk04, 2, "TchildWYK04B", "WYK04 Header (page 2 of 2)", 10, 24,
                       643, 433, "", true, {}, {}, {}};
    l.fields = joined(
        {{"editSoundingMethod", 10, 1, 78, "Sounding method (navigation system)."},
         {"editSoundVelCorr", 11, 1, 39, "Sound velocity correction."},
         {"EditSoundVelOrig", 11, 40, 39, "Original sound velocity."},
         {"editDataProcess", 12, 1, 66, "Data processing methodology."},
         {"editHdatumDeltaX", 12, 67, 4, "Horizontal datum transformation: delta X."},
         {"EditHdatumDeltaY", 12, 71, 4, "Horizontal datum transformation: delta Y."},
         {"EditHdatumDeltaZ", 12, 75, 4, "Horizontal datum transformation: delta Z."},
         {"editMedia", 13, 1, 52, "Media type and file format."},
         {"editTopLat", 13, 53, 6, kHintLimitsCdeg},
         {"editBottomLat", 13, 59, 6, kHintLimitsCdeg},
         {"editLeftLon", 13, 65, 7, kHintLimitsCdeg},
         {"editRightLon", 13, 72, 7, kHintLimitsCdeg}},
        add_doc_fields(14, "editAddDoc"));
    l.captions = {
        {10, 1, "sounding method (navigation system)"},
        {11, 1, "sound velocity correction              original sound velocity"},
        {12, 1, "data processing methodology                                      hdt-x hdt-y hdt-z"},
        {13, 1, "media type, file format                  TopLat  BotLat  LeftLon RightLon"},
        {14, 1, "additional documentation"},
    };
    return l;
}

// The ARO88 pages: laid out like the MGD77 pages under the ARO88 captions; they show only
// their fixed texts.
HeaderPageLayout aro88_page1() {
    HeaderPageLayout l{HeaderKind::Aro88, 1, "TchildARO88A", "ARO88 Header (page 1 of 2)", 1, 11,
                       674, 420, "h_header", false, {}, {}, {}};
    l.fields = joined({{"editSurvId", 1, 2, 8, kHintSurvId},
                       {"editVaskId", 1, 15, 8, kHintVaskId},
                       {"editParamSurv", 1, 27, 5, "Parameters surveyed."},
                       {"editCreateDate", 1, 32, 8, kHintCreateDate},
                       {"editInst", 1, 40, 39, kHintInst}},
                      mgd77_line2());
    for (int line = 3; line <= 11; ++line) {
        static const std::array<std::string_view, 9> names{
            "editProject", "editDates", "editSpacing", "editAircraft", "editFormat7",
            "editFormat8", "editFormat9", "editFormat10", "editFormat11"};
        l.fields.push_back({names[static_cast<size_t>(line - 3)], line, 1, 78, ""});
    }
    l.fixed = {{"editRecType", 1, 1, "4"}, {"editFormatTag", 1, 10, "ARO88"}};
    l.captions = {
        {1, 1, " cruise  frmt Vask-Num    fxdro_date contributing institution"},
        {2, 1, "country           platform             pl.typ chief scientist(s)"},
        {3, 1, "project, cruise and leg"},
        {4, 1, "date  departure airport"},
        {5, 1, "flight line spacings                    magnetometer(s) used"},
        {6, 1, "aircraft altitude   aircraft vel. samp tow-dist ref.field tot-obs  mag sensitivity"},
        {7, 1, "data parameter format (in Fortran) and units description"},
    };
    // Marks the page as one that is not filled from a header file. The fields above still define
    // its boxes, and the same flag is cleared on page 2 so that the pair behaves alike.
    l.loads_headers = false;
    return l;
}

HeaderPageLayout aro88_page2() {
    HeaderPageLayout l{HeaderKind::Aro88, 2, "TchildARO88B", "ARO88 Header (page2 of 2)", 12, 24,
                       679, 460, "h_header", false, {}, {}, {}};
    l.fields = joined({{"editIds", 12, 1, 78, kHintTenDegree},
                       {"editIds2", 13, 1, 78, kHintTenDegree},
                       {"editIds3", 14, 1, 78, kHintTenDegree},
                       {"editIds4", 15, 1, 78, kHintTenDegree},
                       {"editLimits", 16, 1, 78, kHintLimitsDeg},
                       {"editTapes", 17, 1, 78, "Archive media (tape) locations."}},
                      add_doc_fields(18, "editAddDoc"));
    l.captions = {
        {12, 1, "no.            10 degree area identifiers"},
        {16, 1, "                  survey limits->topbotleftright"},
        {17, 1, "tape locations"},
        {18, 1, "               additional documentation"},
    };
    l.loads_headers = false;
    return l;
}

}  // namespace

// --- The header file ------------------------------------------------------------------------

void HeaderPageFile::Open(const std::filesystem::path& path) {
    // Offsets from an earlier file must go first, because the scan below appends to starts_. It
    // also means a failed open leaves no headers behind from the previous file.
    Close();
    // Binary mode keeps the offsets counted below equal to the byte positions Read seeks to. With
    // line-end translation the count could drift from the real position; the price is that a
    // carriage return stays in the line and Read has to remove it.
    in_.open(path, std::ios::binary);
    if (!in_) throw MyException("Unable to open header file: " + path.string());
    path_ = path;

    // Count the lines, keeping where every 24th begins.
    std::string chunk(kReadChunk, '\0');
    // File position of the first byte of the current chunk; adding the index within the chunk
    // gives the absolute offset.
    std::streamoff offset = 0;
    int64_t lines = 0;
    // Declared outside the read loop because a line may cross from one chunk into the next.
    // Otherwise its second half would be taken for a new line and could record a false header
    // start.
    bool line_open = false;  // a line has begun and not yet ended
    while (in_) {
        // The last read usually comes up short and sets the end and fail flags, yet its bytes are
        // valid. That is why gcount decides what to scan, and the stream state is tested again
        // only after those bytes are done.
        in_.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const std::streamsize got = in_.gcount();
        if (got <= 0) break;
        for (std::streamsize i = 0; i < got; ++i) {
            // A line begins at its first byte, even when that byte is its line end, so a blank
            // line opens and closes in the same pass and counts as one. When lines is 0, 24, 48
            // and so on, that byte is the start of a header. Waiting for a byte to arrive avoids
            // recording a start at the very end of the file.
            if (!line_open) {
                if (lines % kLines == 0) starts_.push_back(offset + i);
                line_open = true;
            }
            if (chunk[static_cast<size_t>(i)] == '\n') {
                line_open = false;
                ++lines;
            }
        }
        offset += got;
    }
    if (line_open) ++lines;  // a last line without its line end
    // Reaching the end sets the end and fail flags, which is normal here. The bad flag means the
    // reading itself failed, so the offsets may be incomplete and are dropped before the exception
    // is thrown.
    if (in_.bad()) {
        Close();
        throw MyException("Unable to read header file: " + path.string());
    }
    // Only whole headers count.
    if (lines % kLines != 0) starts_.pop_back();
    leftover_lines_ = lines % kLines;
    // The scan ended with the end and fail flags set; clearing them leaves the open stream ready
    // for Read.
    in_.clear();
}

// May be called when nothing is open, as Open does on first use. Clearing the flags matters after
// a failed open or read, so that the old state does not carry over to the next file. path_ is
// kept.
void HeaderPageFile::Close() {
    if (in_.is_open()) in_.close();
    in_.clear();
    starts_.clear();
    leftover_lines_ = 0;
}

// Returns header n, counted from 1, independently of what was read before, so headers can be asked
// for in any order. A number outside the range or a closed file throws before the stream is
// touched.
formats::HEADER_RECORD_SET HeaderPageFile::Read(int64_t n) {
    if (!in_.is_open() || n < 1 || n > Count()) {
        throw MyException("Header " + std::to_string(n) + " is not in the header file " +
                          path_.string());
    }
    // A seek fails while the fail flag is set, so flags left by an earlier read that threw are
    // cleared first.
    in_.clear();
    in_.seekg(starts_[static_cast<size_t>(n - 1)]);
    formats::HEADER_RECORD_SET header;
    for (int k = 1; k <= kLines; ++k) {
        std::string line;
        // A blank line inside a header is valid: getline succeeds on it and returns empty text.
        // The exception is for a read that fails with nothing obtained, for instance when the file
        // has become shorter since Open counted it. A last line without a line end still yields
        // its text.
        if (!std::getline(in_, line) && line.empty()) {
            throw MyException("Unable to read header " + std::to_string(n) + " of " + path_.string());
        }
        // Files with CR LF line ends leave the CR at the end of the text, because the stream is
        // binary. One is removed so that it does not turn up in a field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        header.set_line(k, line);
    }
    // Reading the last header can run into the end of the file when its last line has no line end,
    // so the flag is removed again.
    in_.clear();
    return header;
}

// --- Stepping --------------------------------------------------------------------------------

void HeaderNavigation::Reset(int64_t count) {
    count_ = count < 0 ? 0 : count;
    current_ = 0;
    menu_ = {};
    if (count_ > 0) Run(HeaderCommand::kStart);
}

bool HeaderNavigation::Enabled(HeaderCommand command) const {
    switch (command) {
        case HeaderCommand::kStart: return menu_.start_enabled;
        case HeaderCommand::kPrevious: return menu_.previous_enabled;
        case HeaderCommand::kNext: return menu_.next_enabled;
        case HeaderCommand::kEnd: return menu_.end_enabled;
    }
    // Reached for a value that is none of the four commands, which then counts as disabled.
    return false;
}

// Moves the current number and sets the menu to match. False means the command was refused and
// nothing changed; true means the caller should show the header that is now current. The enabled
// flags are the guard for the steps below: Previous is off at the first header, and Next and End
// are off at the last.
bool HeaderNavigation::Run(HeaderCommand command) {
    if (count_ == 0) return false;
    // The enabled test is skipped while no header is current, since the menu has not been set for
    // a position yet. Without this the Start issued by Reset could be refused.
    const bool first_run = current_ == 0;
    if (!first_run && !Enabled(command)) return false;
    HeaderMenuState& m = menu_;
    switch (command) {
        case HeaderCommand::kStart:
            current_ = 1;
            m.start_checked = true;
            m.start_enabled = false;
            m.previous_enabled = false;
            m.end_checked = false;
            // With a single header these go off as well, so all four items are disabled and no
            // step is possible.
            m.next_enabled = m.end_enabled = count_ > 1;
            break;
        case HeaderCommand::kPrevious:
            // Example with 3 headers, standing on 3: the first Previous gives 2 and enables all
            // four items with none checked; the second gives 1, checks Start and disables Start
            // and Previous. start_checked needs no change in the middle case, because it was
            // already cleared on leaving header 1.
            current_ -= 1;
            m.next_enabled = m.end_enabled = true;
            m.end_checked = false;
            if (current_ <= 1) {
                current_ = 1;
                m.previous_enabled = false;
                m.start_checked = true;
                m.start_enabled = false;
            } else {
                m.previous_enabled = m.start_enabled = true;
            }
            break;
        case HeaderCommand::kNext:
            // The mirror of Previous. With 2 headers, standing on 1, Next gives 2, which is the
            // last: End is checked, and Next and End go off while Start and Previous come on. In
            // the middle case end_checked is already false, because Next cannot run from the last
            // header.
            current_ += 1;
            m.start_enabled = true;
            m.start_checked = false;
            m.previous_enabled = true;
            if (current_ >= count_) {
                current_ = count_;
                m.end_checked = true;
                m.next_enabled = m.end_enabled = false;
            } else {
                m.next_enabled = m.end_enabled = true;
            }
            break;
        case HeaderCommand::kEnd:
            // End is enabled only when there is more than one header and the last is not current,
            // so there is always an earlier header and Previous and Start can be switched on
            // without a test.
            current_ = count_;
            m.start_checked = false;
            m.start_enabled = true;
            m.previous_enabled = true;
            m.next_enabled = false;
            m.end_checked = true;
            m.end_enabled = false;
            break;
    }
    return true;
}

// --- Layouts ---------------------------------------------------------------------------------

const HeaderPageLayout& header_page_layout(HeaderKind kind, int page) {
    // Built once, on the first call, and constant afterwards. Initialising a local static is
    // guarded by the language, so simultaneous first calls build it once, and the set of names in
    // add_doc_fields is filled under the same guard. The references returned stay valid until the
    // program's statics are destroyed, which matters because THeaderPage keeps one as a member.
    static const std::map<std::pair<HeaderKind, int>, HeaderPageLayout> layouts = [] {
        std::map<std::pair<HeaderKind, int>, HeaderPageLayout> m;
        m.emplace(std::pair{HeaderKind::Mgd77, 1}, mgd77_page1());
        m.emplace(std::pair{HeaderKind::Mgd77, 2}, mgd77_page2());
        m.emplace(std::pair{HeaderKind::Hyd93, 1}, hyd93_page1());
        m.emplace(std::pair{HeaderKind::Hyd93, 2}, hyd93_page2());
        m.emplace(std::pair{HeaderKind::Wyk04, 1}, wyk04_page1());
        m.emplace(std::pair{HeaderKind::Wyk04, 2}, wyk04_page2());
        m.emplace(std::pair{HeaderKind::Aro88, 1}, aro88_page1());
        m.emplace(std::pair{HeaderKind::Aro88, 2}, aro88_page2());
        return m;
    }();
    // Any page number other than 2 gives page 1. A kind that has no entry in the map makes at()
    // throw std::out_of_range, so a new kind needs both its pages added above.
    return layouts.at({kind, page == 2 ? 2 : 1});
}

// Cuts the field's columns out of its header line. Trimming removes blanks on the right alone, so
// leading blanks stay and the text keeps its position from the first column; without trim the
// caller gets the columns as the header returns them.
std::string page_field_text(const formats::HEADER_RECORD_SET& header, const PageField& field,
                            bool trim) {
    std::string text = header.field(field.line, field.column, field.width);
    if (trim) text = std::string(formats::trim_right(text));
    return text;
}

int wyk_classification_colour(const formats::HEADER_RECORD_SET& header) {
    const std::string code = header.field(1, 23, 1);
    if (code == "U") return 0xC0C0C0;  // silver
    if (code == "C") return 0x00FFFF;  // aqua
    if (code == "S") return 0xFF0000;  // red
    return -1;
}

// Maps a numeric kind code to a HeaderKind. Codes 3 and 4 both lead to the MGD77 pages, so the
// code cannot be recovered from the result. For an unlisted code it returns false and leaves out
// as it was, so the caller must check the result before using out.
bool header_kind_of_code(uint8_t kind, HeaderKind& out) {
    switch (kind) {
        case 2: out = HeaderKind::Aro88; return true;
        case 3:
        case 4: out = HeaderKind::Mgd77; return true;
        case 5: out = HeaderKind::Hyd93; return true;
        case 6: out = HeaderKind::Wyk04; return true;
        default: return false;
    }
}

}  // namespace tamvok::frontend

// The search-result survey choice (TdialogMGNPick, "Choose Search Survey(s)"): a search
// results file (.mgn) read into a summary of the search (TMGNsearchInfo) and the surveys kept
// from it (TMGNsurvRec), and the person's choice of all surveys as one file, one survey, or
// several.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "windowed_common/tamvok_dialog.h"

class QCheckBox;
class QListWidget;
class QPushButton;

namespace tamvok::windowed {

class RadioGroup;
class TdialogInvCentral;

// One kept survey line.
struct TMGNsurvRec {
    int32_t invLoc = 0;        // inventory location
    std::string surveyNumber;  // Vask or Wyk number
    std::string surveyId;      // trailing blanks cut
    int32_t numPoints = 0;
    std::string volDir;                                // "9999": not on a disc
    int32_t north = 0, south = 0, west = 0, east = 0;  // micro-degrees
    uint8_t east360 = 0;                               // east above 180 degrees
    int32_t minDepth = 0, maxDepth = 0;                // hydrographic and Wyk
    std::string sourceText;    // trackline source; hydrographic platform; Wyk coverage
    std::string platformText;  // trackline platform; Wyk: the country (survey id 1-2)
    std::string horzDatumCode, horzDatumName;  // hydrographic and Wyk
    std::string vertDatumCode, vertDatumName;
    std::string typeCode;     // column 84
    std::string releaseCode;  // column 32
    std::string scale;        // blanks cut on both sides
    std::string recordMask;   // trackline: 20 characters
    bool operator==(const TMGNsurvRec&) const = default;
};

// The summary of a search results file.
struct TMGNsearchInfo {
    std::string searchKey;
    std::string databaseId;
    int32_t reserved = 0;  // not read
    int32_t numPolygons = 0;
    int32_t north = 0, south = 0, west = 0, east = 0;  // the search area, micro-degrees
    uint8_t east360 = 0;
    int32_t foundNorth = 0, foundSouth = 0, foundWest = 0, foundEast = 0;  // found surveys
    uint8_t found360 = 0;
    int32_t minDepth = 0, maxDepth = 0;
    std::string horzDatumCode, horzDatumName;       // hydrographic and Wyk searches
    std::string recordMask = std::string(20, ' ');  // trackline: the union of the masks
    bool operator==(const TMGNsearchInfo&) const = default;
};

// What a search results file holds, with the surveys kept.
struct MgnSearch {
    TMGNsearchInfo info;
    std::vector<TMGNsurvRec> surveys;
    std::vector<std::string> list_entries;  // the survey number (Wyk) or id, per survey
};

// Reads a search results file; a survey is kept when (include_zero_count or its count is not
// 0) and (include_off_disc or it lies on a disc). A search without hits has an empty found
// area (and search area, without polygons) and depths 0; a trackline search has no datum.
// Throws formats::FormatError naming the file and line for a damaged file.
MgnSearch read_mgn_search(const std::filesystem::path& path, bool include_zero_count,
                          bool include_off_disc);

class TdialogMGNPick : public TamvokDialog {
    Q_OBJECT
  public:
    // inventory: the program's database choice, through which the search's database is
    // looked up.
    explicit TdialogMGNPick(TdialogInvCentral& inventory, QWidget* parent = nullptr);

    std::string MgnFileName;      // in
    bool MgnOfferAnalog = false;  // in
    std::vector<TMGNsurvRec> MgnSurveys;
    int32_t MgnSurveyCount = 0;
    TMGNsearchInfo MgnSearchInfo;
    uint8_t MgnDatabaseKnown = 0;
    bool MgnIncludeZeroCount = false;
    bool MgnIncludeOffDisc = false;
    bool MgnFileLoaded = false;
    uint8_t MgnPickKind = 0;           // out: 1 all as one file, 2 one survey, 3 several
    std::vector<int32_t> MgnSelected;  // out: indexes into MgnSurveys
    int32_t MgnSelectedCount = 0;
    TMGNsurvRec MgnChosenSurvey;  // out (kind 2)

    QCheckBox* CheckBoxSingleFile = nullptr;
    QListWidget* listboxMGN = nullptr;
    RadioGroup* RadioGroupAllorNone = nullptr;
    QCheckBox* CheckBoxUseAnalog = nullptr;
    QPushButton *buttonOK, *buttonCancel, *buttonHelp, *buttonInputMGN, *buttonClear, *buttonClose;

    // Reads MgnFileName. Throws formats::FormatError for a damaged file, after which nothing
    // of it is kept (no surveys, no list, MgnFileLoaded false).
    void ReadSearchFile();

    void CheckBoxSingleFileClick();
    void CheckBoxUseAnalogClick();
    void listboxMGNClick();
    void listboxMGNDblClick();
    void RadioGroupAllorNoneClick();
    void buttonOKClick();
    void buttonInputMGNClick();
    void buttonClearClick();
    void buttonCloseClick();

  private:
    void clear_search();

    TdialogInvCentral& inventory_;
};

}  // namespace tamvok::windowed

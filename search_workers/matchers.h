// The survey matchers of the search workers. Each compares one value of the current survey
// with one criterion and answers with one letter:
//
//   "y"    the survey passes
//   "n"    the survey fails
//   blank  neither (the group flag was neither "+" nor "-"): a pass
//   "S"    the survey fails, and so does the rest of its sorted block: the walk jumps to
//          the first survey of the next block
//   "X"    the survey fails, and so does every later survey: the walk ends
//
// A group flag "+" includes (the survey must be in the list), "-" excludes. Lists are of
// blank-padded fixed-width texts compared byte by byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/header_set.h"
#include "search_workers/search_args.h"

namespace tamvok {

// Twelve parameter codes or selection flags, parameter k at index k - 1.
using ParameterCodes = std::array<int16_t, 12>;

// The parameter test: each selected parameter's code judged against the type of data.
// "+" (union) passes with the first passing parameter, "-" (intersection) fails with the
// first failing one; with another flag the last selected parameter's outcome (starting
// from result). Type "ONLY" admits the codes 7 and 8, and 9 too in wsearch.
char PARAMAT(char result, char para_flag, std::string_view type, const ParameterCodes& selected,
             const ParameterCodes& codes, SearchWorker worker);

// The id test against a sorted list of 8-character entries (Vask or Wyk numbers; the
// source codes of a Wyk database, in the criteria file's ascending order). For a Wyk
// database the first two characters are compared first, which gives "S" and "X" with "+".
char IDENMAT(std::string_view id, char flag, const std::vector<std::string>& list,
             DatabaseKind kind);

// The survey-id test against the sorted id list. hydzuv: a six-character entry matches
// every id that begins with it.
char SURVMAT(std::string_view survey_id, char flag, const std::vector<std::string>& list,
             bool hydzuv);

// The country test: the first two characters of field against the two-character codes.
char CNTRYMAT(std::string_view field, char flag, const std::vector<std::string>& countries);

// The source test against the ascending list of 24-character source names.
char SOURCEMAT(std::string_view source, char flag, const std::vector<std::string>& sources);

// The word test: each word searched, without regard to case, in the header field of the
// kind ("PROJ" or "PLAT") for the database kind. For a Wyk "PROJ" the first word "*" asks
// for a non-blank, "-" for a blank project field (its first 8 characters). Blank words are
// not searched.
char HEADMAT(std::string_view kind, const std::vector<std::string>& words, char flag,
             const formats::HEADER_RECORD_SET& header, DatabaseKind database);
// The 78-character text HEADMAT searches.
std::string headmat_field(std::string_view kind, const formats::HEADER_RECORD_SET& header,
                          DatabaseKind database);

// The status of one parameter code under the type of data: 1 for codes 1-3, 2 for 4-6,
// 3 for 7, 4 for 8, when the type lets it count; 0 otherwise.
int16_t PAR_PP(std::string_view type, int16_t code);

// The six parameter flags of a trackline or ARO88 survey line (navigation, bathymetry,
// magnetics, gravity, seismics, side scan and refraction).
std::array<int16_t, 6> PARAM_PP(std::string_view type, const ParameterCodes& selected,
                                const ParameterCodes& codes, DatabaseKind database);

}  // namespace tamvok

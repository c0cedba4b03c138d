// What the Marbrin tests share: HTML pages read back by Python's html.parser (the helper
// html_check.py beside this file), and tidy's verdict when tidy is installed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/tests/test_programs.h"
#include "tools/sample_json.h"

namespace tamvok::utilities::marbrin::testing {

namespace fs = std::filesystem;
using tamvok::testing::have_tool;
using tamvok::testing::run_command;

inline const std::string kHtmlCheck =
    std::string(TAMVOK_SOURCE) + "/worker_utilities/marbrin/tests/html_check.py";

// One cell of a page as the parser saw it.
struct Cell {
    std::string css_class;
    std::string width;
    std::optional<std::string> title;  // the tooltip, entities decoded
    std::string text;                  // entities decoded; "&nbsp;" is the byte 0xA0
};
struct Table {
    std::string id;
    std::vector<std::vector<Cell>> rows;
};
struct ParsedPage {
    std::vector<std::string> errors;
    std::string doctype;
    std::string title;
    std::vector<Table> tables;
    std::vector<std::string> paragraphs;
};

inline const std::string kNbsp = "\xa0";

// Parses the page file with Python's html.parser.
inline ParsedPage parse_page(const fs::path& page) {
    const std::optional<std::string> json =
        run_command("python3 '" + kHtmlCheck + "' '" + page.string() + "'");
    if (!json) throw std::runtime_error("html_check.py failed on " + page.string());
    const sample::JsonValue v = sample::parse_json(*json);
    ParsedPage p;
    for (const sample::JsonValue& e : v["errors"].array()) p.errors.push_back(e.string());
    p.doctype = v["doctype"].string();
    p.title = v["title"].string();
    for (const sample::JsonValue& t : v["tables"].array()) {
        Table table;
        table.id = t["id"].is_null() ? "" : t["id"].string();
        for (const sample::JsonValue& r : t["rows"].array()) {
            std::vector<Cell> row;
            for (const sample::JsonValue& c : r.array()) {
                Cell cell;
                cell.css_class = c["class"].is_null() ? "" : c["class"].string();
                cell.width = c["width"].is_null() ? "" : c["width"].string();
                if (!c["title"].is_null()) cell.title = c["title"].string();
                cell.text = c["text"].string();
                row.push_back(cell);
            }
            table.rows.push_back(row);
        }
        p.tables.push_back(table);
    }
    for (const sample::JsonValue& s : v["paragraphs"].array()) p.paragraphs.push_back(s.string());
    return p;
}

// tidy's exit status on the page with errors only reported (0 clean, 1 warnings, 2
// errors); nothing when tidy is not installed.
inline std::optional<int> tidy_status(const fs::path& page) {
    if (!have_tool("tidy -v")) return std::nullopt;
    const std::optional<std::string> out =
        run_command("tidy -errors -quiet '" + page.string() + "' >/dev/null 2>&1; echo $?");
    if (!out) return std::nullopt;
    return std::stoi(*out);
}

}  // namespace tamvok::utilities::marbrin::testing

// Test support for windowed code: every test program built with the windowed test main runs
// offscreen with a QApplication, and every box or dialog that a test does not script fails
// the test with its text.
//
//   TEST(MyDialog, RefusesAnInvertedBox) {
//       tamvok::windowed::testing::Script script;
//       script.answer("Top latitude must be greater", Answer::kOk)
//             .on_dialog("TdialogLatLonBox", [](QDialog& d) { ...fill fields...; ok->click(); });
//       ...
//   }   // unused answers and handlers fail the test here
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "windowed_common/prompter.h"

namespace tamvok::windowed::testing {

// A ScriptedPrompter installed for a scope. Unscripted boxes and dialogs fail the test at
// once with their text; answers and handlers left unused fail it when the scope ends.
class Script : public ScriptedPrompter {
public:
    Script()
        : ScriptedPrompter([](const std::string& message) { ADD_FAILURE() << message; }),
          scope_(*this) {}
    ~Script() override {
        for (const std::string& step : unused()) ADD_FAILURE() << "Scripted but never asked: " << step;
    }

private:
    ScopedPrompter scope_;
};

}  // namespace tamvok::windowed::testing

// main() of the windowed test programs: an offscreen QApplication, and a prompter under
// every test that fails the test on any box or dialog the test did not script.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <string>

#include "windowed_common/prompter.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Tamvok"));
    testing::InitGoogleTest(&argc, argv);
    tamvok::windowed::ScriptedPrompter no_one(
        [](const std::string& message) { ADD_FAILURE() << message; });
    tamvok::windowed::ScopedPrompter scope(no_one);
    return RUN_ALL_TESTS();
}

/*
 * Drives Console through string streams, so answers come from a scripted input and output can be
 * compared exactly. The box tests follow a message box from a typed letter, through asking again
 * after an unknown one, to the fallback once input has ended. A console remembers that its input
 * ended and which boxes it has since answered by itself, so the order of calls on one console
 * matters. The remaining tests cover prompts, menus and help pages.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <sstream>

using tamvok::platform::BoxAnswer;
using tamvok::platform::BoxButtons;
using tamvok::platform::Console;
using tamvok::platform::MessageBoxRequest;

namespace {

// default_button counts from 1, so 2 in a kYesNo box is No. The text tells boxes apart where a
// test needs several.
MessageBoxRequest box(BoxButtons buttons, int default_button = 1, const char* text = "Go on?") {
    MessageBoxRequest r;
    r.title = "TITLE";
    r.text = text;
    r.buttons = buttons;
    r.default_button = default_button;
    return r;
}

}  // namespace

TEST(ConsoleBox, ScriptedAnswers) {
    struct Case {
        const char* input;
        BoxButtons buttons;
        int default_button;
        BoxAnswer expected;
    } cases[] = {
        {"y\n", BoxButtons::kYesNo, 1, BoxAnswer::kYes},
        {"No\n", BoxButtons::kYesNo, 1, BoxAnswer::kNo},
        {"\n", BoxButtons::kYesNo, 2, BoxAnswer::kNo},            // empty line: default
        {"\r\n", BoxButtons::kYesNoCancel, 1, BoxAnswer::kYes},
        {"c\n", BoxButtons::kYesNoCancel, 1, BoxAnswer::kCancel},
        {"x\nq\nc\n", BoxButtons::kOkCancel, 1, BoxAnswer::kCancel},  // unknown letters asked again
        {"  o\n", BoxButtons::kOkCancel, 2, BoxAnswer::kOk},
        {"y\n", BoxButtons::kOk, 1, BoxAnswer::kOk},              // letter of no button, then end
    };
    for (const Case& c : cases) {
        // A new console for each case keeps ended input and remembered boxes from carrying over to
        // the next.
        std::istringstream in(c.input);
        std::ostringstream out;
        Console console(in, out);
        EXPECT_EQ(console.message_box(box(c.buttons, c.default_button)), c.expected) << c.input;
    }
}

TEST(ConsoleBox, NoInputTakesUnattendedThenCancels) {
    std::istringstream in("");
    std::ostringstream out;
    Console console(in, out);
    // Default button when the caller names nothing.
    EXPECT_EQ(console.message_box(box(BoxButtons::kYesNo, 1, "first")), BoxAnswer::kYes);
    EXPECT_TRUE(console.input_ended());
    EXPECT_EQ(console.message_box(box(BoxButtons::kYesNo, 2, "second")), BoxAnswer::kNo);
    // The caller's unattended answer.
    MessageBoxRequest maintainer = box(BoxButtons::kYesNoCancel, 1, "maintainer");
    // The default button here is Yes, so an answer of No can only come from this field.
    maintainer.unattended = BoxAnswer::kNo;
    EXPECT_EQ(console.message_box(maintainer), BoxAnswer::kNo);
    // The same box again: Cancel, or No without Cancel, so retry loops end.
    EXPECT_EQ(console.message_box(maintainer), BoxAnswer::kCancel);
    // This box was answered Yes at the start of the test; it has no Cancel, so the repeat gives
    // No.
    EXPECT_EQ(console.message_box(box(BoxButtons::kYesNo, 1, "first")), BoxAnswer::kNo);
    EXPECT_EQ(console.message_box(box(BoxButtons::kOk, 1, "ok box")), BoxAnswer::kOk);
    EXPECT_EQ(console.message_box(box(BoxButtons::kOk, 1, "ok box")), BoxAnswer::kOk);
}

TEST(ConsoleBox, RetryLoopEndsWithClosedInput) {
    std::istringstream in("r\n");  // one answer, then the input ends
    std::ostringstream out;
    Console console(in, out);
    int rounds = 0;
    // The text is the same each round, which lets the console recognise the repeated box.
    while (console.message_box(box(BoxButtons::kOkCancel, 1, "Insert the disc")) == BoxAnswer::kOk) {
        // Ends the test instead of looping forever should Cancel never come.
        ASSERT_LT(++rounds, 10);
    }
    EXPECT_EQ(rounds, 1);  // "r" is no button: asked again, input ends -> OK once, then Cancel
}

TEST(ConsoleBox, Rendering) {
    MessageBoxRequest r = box(BoxButtons::kYesNoCancel, 2, "line one\nline two");
    r.icon = tamvok::platform::BoxIcon::kStop;
    // Button 2 is the default, so No gets angle brackets; each text line gets its own "| ".
    EXPECT_EQ(tamvok::platform::render_message_box(r),
              "\n+-- (X) TITLE\n| line one\n| line two\n+-- [Y]es <N>o [C]ancel ");
}

TEST(ConsolePrompt, AnswersAndEnd) {
    std::istringstream in("E:/cdrrux.vol\r\n");
    std::ostringstream out;
    Console console(in, out);
    EXPECT_EQ(console.prompt("Path: "), "E:/cdrrux.vol");
    // The only line is used up, so this is the end of input: nullopt, not an empty string.
    EXPECT_EQ(console.prompt("Path: "), std::nullopt);
    EXPECT_FALSE(console.wait_for_enter("Press Enter"));
    EXPECT_EQ(console.prompt("Path: "), std::nullopt);
}

TEST(ConsoleMenus, KeptAsData) {
    std::istringstream in;
    std::ostringstream out;
    Console console(in, out);
    int called = 0;
    console.append_menu_item(1, "&File", tamvok::platform::MenuAction::kTitle);
    console.append_menu_item(1, "&Run", tamvok::platform::MenuAction::kRoutine, [&] { ++called; });
    ASSERT_EQ(console.menus().size(), 2u);
    // Appending must store the routine without running it, or called would end at 2.
    console.menus()[1].routine();
    EXPECT_EQ(called, 1);
}

TEST(ConsoleHelp, PrintsPathWithoutDisplay) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::ostringstream out;
    auto before = std::filesystem::current_path();
    tamvok::platform::open_help_page("/opt/tamvok/help/help_sea.htm", out);
    EXPECT_EQ(out.str(), "Help page: /opt/tamvok/help/help_sea.htm\n");
    EXPECT_EQ(std::filesystem::current_path(), before);
}

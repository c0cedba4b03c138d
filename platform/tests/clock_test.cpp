/*
 * Pins the date through the TAMVOK_TODAY environment variable and checks that a well-formed value
 * is used while an unusable one is passed over.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Clock, FixedTodayForTests) {
    setenv("TAMVOK_TODAY", "20070504", 1);
    EXPECT_EQ(tamvok::platform::today_yyyymmdd(), 20070504);
    auto now = tamvok::platform::now_local();
    EXPECT_EQ(now.year, 2007);
    EXPECT_EQ(now.month, 5);
    EXPECT_EQ(now.day, 4);
    // An unusable value is ignored: the real date is taken.
    for (const char* bad : {"2007054", "2007x504", "20071304"}) {
        // In turn: seven digits, a letter among them, month 13.
        setenv("TAMVOK_TODAY", bad, 1);
        EXPECT_NE(tamvok::platform::today_yyyymmdd(), 20070504) << bad;
        EXPECT_GT(tamvok::platform::today_yyyymmdd(), 20200101) << bad;
    }
    unsetenv("TAMVOK_TODAY");
}

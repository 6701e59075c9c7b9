#pragma once

#include <QTest>
#include <gtest/gtest.h>

// Waits, running the event loop, until a condition holds, then checks it with
// GoogleTest. Qt's QTRY_* macros report to QtTest only, so inside a
// GoogleTest test a failed wait would pass silently; use these instead.
#define EXPECT_EVENTUALLY_WITHIN(condition, timeoutMs)                              \
    do {                                                                            \
        static_cast<void>(QTest::qWaitFor([&] { return bool(condition); }, timeoutMs)); \
        EXPECT_TRUE(condition) << #condition;                                       \
    } while (0)

#define EXPECT_EVENTUALLY_EQ_WITHIN(actual, expected, timeoutMs)                    \
    do {                                                                            \
        static_cast<void>(                                                          \
            QTest::qWaitFor([&] { return (actual) == (expected); }, timeoutMs));    \
        EXPECT_EQ(actual, expected);                                                \
    } while (0)

#define EXPECT_EVENTUALLY(condition) EXPECT_EVENTUALLY_WITHIN(condition, 5000)
#define EXPECT_EVENTUALLY_EQ(actual, expected) EXPECT_EVENTUALLY_EQ_WITHIN(actual, expected, 5000)

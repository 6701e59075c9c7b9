#pragma once

#include <QTest>
#include <gtest/gtest.h>

// How long a test waits for work to finish before calling it a failure. A
// condition that holds ends the wait at once, so the deadline only bounds a
// test that fails; it is minutes so that a machine busy with other builds
// never turns a slow pass into a failure.
inline constexpr int kTestDeadlineMs = 3 * 60 * 1000;

// Runs the event loop until `condition` holds or the deadline passes; true
// when it holds.
template <typename Condition>
bool waitUntil(Condition&& condition) {
    return QTest::qWaitFor([&] { return bool(condition()); }, kTestDeadlineMs);
}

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

#define EXPECT_EVENTUALLY(condition) EXPECT_EVENTUALLY_WITHIN(condition, kTestDeadlineMs)
#define EXPECT_EVENTUALLY_EQ(actual, expected) EXPECT_EVENTUALLY_EQ_WITHIN(actual, expected, kTestDeadlineMs)

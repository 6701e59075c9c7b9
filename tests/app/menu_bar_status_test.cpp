/*
 * Tests that turn a quota snapshot into the menu bar's status (label, percent text, progress,
 * tint, title) and that draw it as a tray icon. makeMenuBarStatusSnapshot picks one limit window
 * by index, and menuBarTint maps its remaining percent to a colour.
 * MenuBarStatusProgressView::apply takes that snapshot, and its icon is rendered at tray sizes and
 * scanned pixel by pixel, so the bar, label and figure can be checked without reading the drawing
 * code.
 */
#include "app/menu_bar_status.h"
#include "app/menu_bar_status_view.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The second field is left empty so only the remaining percent and the window length vary between
// cases.
CodexQuotaWindow window(std::optional<double> remaining, qint64 minutes) {
    return CodexQuotaWindow{remaining, std::nullopt, minutes};
}

// Starts from the placeholder, so every field other than the two windows keeps its placeholder
// value.
CodexQuotaSnapshot quota(std::optional<CodexQuotaWindow> fiveHour, std::optional<CodexQuotaWindow> weekly) {
    CodexQuotaSnapshot q = CodexQuotaSnapshot::placeholder();
    q.fiveHourLimit = fiveHour;
    q.weeklyLimit = weekly;
    return q;
}

TEST(MenuBarStatus, TintBands) {
    struct Case {
        std::optional<double> value;
        ColorRole tint;
    };
    // The bands: absent or under 15 is red, 15 up to under 35 is orange, 35 and above is purple;
    // -5 falls in red and NaN is expected purple.
    const Case cases[] = {
        {std::nullopt, ColorRole::red}, {14.9, ColorRole::red},    {15, ColorRole::orange},
        {34.99, ColorRole::orange},     {35, ColorRole::purple},   {120, ColorRole::purple},
        {-5, ColorRole::red},           {NAN, ColorRole::purple},
    };
    // An absent value is streamed as -1, so a failing case is still named in the message.
    for (const Case& c : cases) EXPECT_EQ(menuBarTint(c.value), c.tint) << (c.value ? *c.value : -1);
}

TEST(MenuBarStatus, SnapshotTable) {
    struct Case {
        std::optional<double> remaining;
        QString percent;
        double progress;
        ColorRole color;
    };
    // The text is rounded (14.6 gives "15%") while the tint uses the raw value (14.6 is red), and
    // progress is the fraction clamped to 0..1, so 120 gives 1 and -5 gives 0.
    const Case cases[] = {
        {std::nullopt, "Not reported", 0, ColorRole::red},
        {42, "42%", 0.42, ColorRole::purple},
        {14.6, "15%", 0.146, ColorRole::red},
        {120, "120%", 1, ColorRole::purple},
        {-5, "-5%", 0, ColorRole::red},
        {0, "0%", 0, ColorRole::red},
    };
    for (const Case& c : cases) {
        // A 300-minute window is labelled "5h".
        const auto s = makeMenuBarStatusSnapshot(quota(window(c.remaining, 300), std::nullopt), 0);
        EXPECT_EQ(s.label, "5h");
        EXPECT_EQ(s.percentText, c.percent);
        EXPECT_DOUBLE_EQ(s.progress, c.progress);
        EXPECT_EQ(s.color, c.color);
        EXPECT_EQ(s.title, "5h " + c.percent);
    }
}

TEST(MenuBarStatus, PlaceholderShowsFiveHourNotReported) {
    const auto s = makeMenuBarStatusSnapshot(CodexQuotaSnapshot::placeholder(), 0);
    EXPECT_EQ(s.title, "5h Not reported");
    EXPECT_EQ(s.progress, 0);
    EXPECT_EQ(s.color, ColorRole::red);
}

TEST(MenuBarStatus, IndexPicksWindowAndClampsPastTheEnd) {
    // Only the weekly window (10080 minutes) is set, so index 0 reports the empty five-hour slot.
    const CodexQuotaSnapshot q = quota(std::nullopt, window(80, 10080));
    EXPECT_EQ(makeMenuBarStatusSnapshot(q, 0).title, "5h Not reported");
    const auto weekly = makeMenuBarStatusSnapshot(q, 1);
    EXPECT_EQ(weekly.title, "1w 80%");
    EXPECT_DOUBLE_EQ(weekly.progress, 0.8);
    EXPECT_EQ(weekly.color, ColorRole::purple);
    // With two metrics, index 7 gives the same snapshot as index 1, the last one.
    EXPECT_EQ(makeMenuBarStatusSnapshot(q, 7), weekly);
    EXPECT_EQ(menuBarMetrics(q).size(), 2);
}

TEST(MenuBarStatus, QuotaOwnValuesServeAsTheirWindow) {
    CodexQuotaSnapshot q = CodexQuotaSnapshot::placeholder();
    // With no window objects, the snapshot's own percent and minutes stand in for the weekly
    // window, at index 1 only.
    q.remainingPercent = 7;
    q.windowMinutes = 10080;
    EXPECT_EQ(makeMenuBarStatusSnapshot(q, 1).title, "1w 7%");
    EXPECT_EQ(makeMenuBarStatusSnapshot(q, 0).title, "5h Not reported");
}

// The icon must stay readable at tray sizes: the bar's fill is drawn in the
// tint, and an absent value draws no fill.
TEST(MenuBarStatusView, IconDrawsTheBarInTheTint) {
    for (int size : {16, 22, 24, 32}) {
        MenuBarStatusProgressView view;
        view.apply(makeMenuBarStatusSnapshot(quota(window(100, 300), std::nullopt), 0));
        QImage full = view.icon().pixmap(size, size).toImage();
        ASSERT_EQ(full.width(), size);
        view.apply(makeMenuBarStatusSnapshot(quota(window(std::nullopt, 300), std::nullopt), 0));
        QImage empty = view.icon().pixmap(size, size).toImage();
        const QColor purple = themeColor(ColorRole::purple, Theme::sport);
        int purpleInFull = 0, purpleInEmpty = 0;
        // Only the bottom third of the icon is scanned, counting pixels within 30 of the sport
        // purple on every channel.
        for (int y = size * 2 / 3; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                auto near = [&](QColor c) {
                    return std::abs(c.red() - purple.red()) < 30 && std::abs(c.green() - purple.green()) < 30 &&
                           std::abs(c.blue() - purple.blue()) < 30;
                };
                purpleInFull += near(full.pixelColor(x, y));
                purpleInEmpty += near(empty.pixelColor(x, y));
            }
        // At 16 px the full bar needs more than 8 purple pixels there; the absent value needs
        // none.
        EXPECT_GT(purpleInFull, size / 2) << size;
        EXPECT_EQ(purpleInEmpty, 0) << size;
    }
}

// Rows of the icon, above the bar, that hold light text pixels, as runs of
// consecutive rows.
QList<QPair<int, int>> textRowRuns(const QImage& image, int aboveRow) {
    QList<QPair<int, int>> runs;
    for (int y = 0; y < aboveRow; ++y) {
        bool text = false;
        // A row holds text when any pixel is nearly opaque with every channel above 110; rows 2-4
        // and 7-8 would give the runs {2,4} and {7,8}.
        for (int x = 0; x < image.width() && !text; ++x) {
            const QColor c = image.pixelColor(x, y);
            text = c.alpha() > 200 && std::min({c.red(), c.green(), c.blue()}) > 110;
        }
        if (!text) continue;
        if (!runs.isEmpty() && runs.last().second == y - 1) runs.last().second = y;
        else runs.append({y, y});
    }
    return runs;
}

// The first row of the bar: the lowest rows where most of the width is
// painted over the dark tile, by the track or the fill.
int barTop(const QImage& image) {
    // A pixel counts as painted when its channel differences from the tile sum above 90; scanning
    // upward, the run of mostly painted rows nearest the bottom is the bar, and the first
    // unpainted row above it ends the scan.
    const QColor tile(24, 24, 28);
    int top = image.height();
    for (int y = image.height() - 1; y >= 0; --y) {
        int painted = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            painted += c.alpha() > 200 && std::abs(c.red() - tile.red()) + std::abs(c.green() - tile.green()) +
                                                  std::abs(c.blue() - tile.blue()) > 90;
        }
        if (painted > image.width() / 2) top = y;
        else if (top < image.height()) break;
    }
    // Returns the image height when no such row exists, which the test rejects.
    return top;
}

// In a tray the icon is 16 to 32 pixels: the label, the figure and the bar
// each keep rows of their own at every size, with the figure the larger text.
TEST(MenuBarStatusView, LabelFigureAndBarStayApartAtTraySizes) {
    // Covers a full value, a low one, an absent one and one above 100.
    const std::optional<double> values[] = {42, 100, 7, std::nullopt, 120};
    for (int size : {16, 22, 24, 32})
        for (int index : {0, 1})
            for (const std::optional<double>& value : values) {
                MenuBarStatusProgressView view;
                view.apply(makeMenuBarStatusSnapshot(quota(window(value, 300), window(value, 10080)), index));
                const QImage image = view.icon().pixmap(size, size).toImage();
                const int bar = barTop(image);
                ASSERT_LT(bar, size) << size;
                const auto runs = textRowRuns(image, bar);
                const QString what = QString("%1 px, %2 %3").arg(size).arg(view.labelText, view.percentText);
                // Exactly two runs: the label first, then the figure.
                ASSERT_EQ(runs.size(), 2) << what.toStdString();
                const int labelRows = runs[0].second - runs[0].first + 1;
                EXPECT_GE(labelRows, 3) << what.toStdString();
                // The figure must end before row bar - 1, leaving that row clear.
                EXPECT_LT(runs[1].second, bar - 1) << what.toStdString(); // a clear row above the bar
                // The figure is required to be taller only when a value is reported.
                if (value) {
                    const int figureRows = runs[1].second - runs[1].first + 1;
                    EXPECT_GT(figureRows, labelRows) << what.toStdString();
                }
            }
}

TEST(MenuBarStatusView, FigureText) {
    // "Not reported" becomes "--", while a percent passes through unchanged.
    EXPECT_EQ(MenuBarStatusProgressView::figureText("Not reported"), "--");
    EXPECT_EQ(MenuBarStatusProgressView::figureText("42%"), "42%");
}

} // namespace

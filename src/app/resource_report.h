#pragma once

class QTextStream;

// The environment variable that makes the program report its resources and
// quit instead of starting, so an installation can be checked without a
// desktop.
inline constexpr char kReportResourcesVariable[] = "KESTOVA_REPORT_RESOURCES";

// Writes where the application's resources were found and how many cards
// each card catalog holds, with how many of them have their picture. True
// when every catalog loads with cards and every card has its picture.
bool reportResources(QTextStream& out);

#pragma once

#include <QDateTime>
#include <QString>

// Bilingual display texts for the monitoring core's English status texts and
// the small value texts of the cockpit page.

// The display text of a status text: a known text maps to its bilingual form,
// one starting "Learning:" gets "学习中 / " in front, anything else is kept.
QString localizedStatusText(const QString& status);

// Time since `start` as whole minutes, days and hours:
// "启动后计时 2小时 5分 / Session 2h 5m". A start in the future counts as 0.
QString sessionDurationText(const QDateTime& start, const QDateTime& now);

#pragma once

#include "platform/ui/score_tile.h"

// A small metric tile of the page header: a tinted symbol beside a caption
// and a value. It takes all the width offered and is at least 66 high.
class PokerScoreMetric final : public ScoreTile {
    Q_OBJECT
public:
    PokerScoreMetric(QString icon, QString title, QString value, QColor tint, QWidget* parent = nullptr);
};

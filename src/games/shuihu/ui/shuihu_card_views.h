#pragma once

#include "community/service/shuihu_card_definition.h"

#include <QWidget>

// The three card views as widgets. Each draws its card at the card's own
// width-to-height ratio, fitted into whatever size the layout gives it, and
// asks for a height that matches its width.
class ShuihuCardWidget : public QWidget {
    Q_OBJECT
public:
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    // `aspect` is width / height; `naturalWidth` the width asked for.
    ShuihuCardWidget(double aspect, int naturalWidth, QWidget* parent);

private:
    double m_aspect;
    int m_naturalWidth;
};

// The front of an owned card; the portrait comes from the application's
// portrait library, the drawn figure standing in where there is none.
class ShuihuCardFace final : public ShuihuCardWidget {
    Q_OBJECT
public:
    ShuihuCardFace(const ShuihuCardDefinition& card, qint64 copies, bool compact, QWidget* parent = nullptr);

    const ShuihuCardDefinition& card() const { return m_card; }
    qint64 copies() const { return m_copies; }
    bool isCompact() const { return m_compact; }
    void setCard(const ShuihuCardDefinition& card, qint64 copies);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ShuihuCardDefinition m_card;
    qint64 m_copies = 0;
    bool m_compact;
};

// A card not owned yet.
class ShuihuLockedCard final : public ShuihuCardWidget {
    Q_OBJECT
public:
    explicit ShuihuLockedCard(const ShuihuCardDefinition& card, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ShuihuCardDefinition m_card;
};

// The back of every card.
class ShuihuCardBack final : public ShuihuCardWidget {
    Q_OBJECT
public:
    explicit ShuihuCardBack(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class RetroScanline;
class ShuihuPageState;

// The box on which one card is shown and turned over: the card back below
// 90 degrees, the featured card's face from 90 on (turned in advance so it
// reads the right way round at 180), and the scan line while a draw runs.
class ShuihuDrawStage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int stageHeight = 428;
    static constexpr double cardWidth = 225;
    static constexpr double cardHeight = 410;

    explicit ShuihuDrawStage(ShuihuPageState& state, QWidget* parent = nullptr);

    RetroScanline* scanline() const { return m_scanline; }
    // What is drawn at the current angle.
    bool showsBack() const;
    bool showsFace() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void sync();

    ShuihuPageState& m_state;
    RetroScanline* m_scanline;
};

// The page's left column: the title with the price tag, the stage, the
// message line, the draw button and, for a signed-out user, the way to the
// sign-in page.
class ShuihuStageColumn final : public QWidget {
    Q_OBJECT
public:
    ShuihuStageColumn(ShuihuPageState& state, std::function<void()> onOpenCommunity, QWidget* parent = nullptr);

    ShuihuDrawStage* stage() const { return m_stage; }
    QLabel* priceTag() const { return m_priceTag; }
    QLabel* messageLine() const { return m_message; }
    QPushButton* drawButton() const { return m_drawButton; }
    QPushButton* signInLink() const { return m_signIn; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    ShuihuPageState& m_state;
    ShuihuDrawStage* m_stage;
    QLabel* m_priceTag;
    QLabel* m_message;
    QPushButton* m_drawButton;
    QPushButton* m_signIn;
    bool m_drawingLabel = false;
};

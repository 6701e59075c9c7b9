#pragma once

#include <QString>
#include <QWidget>

class QVBoxLayout;

// A titled card that frames the content placed in it. The header shows no
// subtitle line when the subtitle is empty.
class StatusCenterPanel final : public QWidget {
    Q_OBJECT
public:
    StatusCenterPanel(QString title, QString subtitle, QWidget* parent = nullptr);

    // The content goes here, top to bottom.
    QVBoxLayout* contentLayout() const { return m_content; }

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    void setSubtitle(const QString& subtitle);

    static constexpr double kCornerRadius = 10;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateMargins();
    double headerHeight() const;

    QString m_title;
    QString m_subtitle;
    QVBoxLayout* m_content;
};

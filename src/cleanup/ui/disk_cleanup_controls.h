#pragma once

#include "cleanup/ui/disk_cleanup_palette.h"
#include "platform/ui/symbol_view.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

class QLabel;

// A label in `font` and `color` (the colour may be translucent).
QLabel* diskCleanupLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent);

// The page's status line (a folder that is no home folder, a choice that
// could not be saved): a wrapping caption in red, made readable in
// `palette`'s theme.
QLabel* diskCleanupStatusLabel(const DiskCleanupPalette& palette, QWidget* parent);

// A pictogram centred in a fixed box, optionally on a rounded tile or a
// circle of its own.
using DiskCleanupSymbolView = SymbolView;

// A capsule with a short bold text in `color`, on that colour at low opacity;
// the text is `color` made readable there in `palette`'s theme.
class DiskCleanupBadge final : public QWidget {
    Q_OBJECT
public:
    DiskCleanupBadge(QString text, QColor color, const DiskCleanupPalette& palette, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    QColor color() const { return m_color; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_text;
    QColor m_color;
    QColor m_textColor;
};

// An on/off switch without a label; a disabled switch still shows its state.
class DiskCleanupSwitch final : public QAbstractButton {
    Q_OBJECT
public:
    DiskCleanupSwitch(QColor onColor, QColor offColor, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {32, 18}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_onColor;
    QColor m_offColor;
};

// A line of text that acts when clicked, as a link does: `hue` made
// readable in `palette`'s theme.
class DiskCleanupLinkButton final : public QAbstractButton {
    Q_OBJECT
public:
    DiskCleanupLinkButton(const QString& text, const QFont& font, const QColor& hue, const DiskCleanupPalette& palette,
                          QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_color;
};

// One line of text shortened in the middle when space runs short. Every
// character shows: the line is as tall as the ink of the font's lowest
// marks (an underscore sits below most fonts' descent), and nothing in it
// is read as a mnemonic or markup.
class DiskCleanupElidedText final : public QWidget {
    Q_OBJECT
public:
    DiskCleanupElidedText(QString text, const QFont& font, QColor color, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_text;
    QColor m_color;
};

// A push button of the page: bordered, or prominent in a tint. While busy it
// shows a turning progress mark and a busy text in place of its symbol and label.
class DiskCleanupActionButton final : public QPushButton {
    Q_OBJECT
public:
    enum class Style { bordered, prominent, prominentLarge };

    DiskCleanupActionButton(Style style, const DiskCleanupPalette& palette, QColor tint, QWidget* parent = nullptr);

    void setLabel(const QString& text, const QString& symbol);
    void setBusyLabel(const QString& text);
    bool isBusy() const { return m_busy; }

private:
    QColor m_symbolColor;
    bool m_busy = false;
    QTimer m_turn;
};


/*
 * Helpers for coloured text. styleSheetColor writes a colour in style-sheet form. coloredLabel
 * builds a plain-text label painted in a given colour. widgetTheme picks a theme from how dark a
 * widget's window colour is.
 */
#include "platform/ui/colored_label.h"

#include <QLabel>
#include <QWidget>

QString styleSheetColor(const QColor& color) {
    // The alpha goes in as a fraction with three decimals, so an alpha of 128 is written as 0.502.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

QLabel* coloredLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
    label->setTextFormat(Qt::PlainText);
    return label;
}

Theme widgetTheme(const QWidget* widget) {
    // Lightness runs from 0 to 255, so a window colour below the midpoint gives Theme::sport.
    return widget->palette().color(QPalette::Window).lightness() < 128 ? Theme::sport : Theme::normal;
}

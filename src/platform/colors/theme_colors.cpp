/*
 * Maps each colour role to a light and a dark value, and derives text colours and a widget palette
 * from them. Contrast is computed from the relative luminance of linearised channels. Translucent
 * colours are first flattened onto an opaque ground by over(). readableText checks a hue against
 * the hardest ground of its theme; when it falls short, it steps the lightness toward black or
 * white until the ratio holds. themePalette builds every colour group from the roles and uses
 * readableText for links, while currentTheme picks the theme from the lightness of the application
 * palette's window colour.
 */
#include "platform/colors/theme_colors.h"

#include <QGuiApplication>

#include <cmath>

namespace {

// Channels are fractions from 0 to 1. Opacity defaults to opaque, which gives over() its opaque
// results.
QColor rgb(double r, double g, double b, double a = 1.0) {
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

struct Pair {
    QColor normal;
    QColor sport;
};

// The value of each role for the normal (light) and sport (dark) theme. A role not listed falls
// through to two invalid colours.
Pair pairOf(ColorRole role) {
    switch (role) {
    case ColorRole::red: return {QColor(255, 59, 48), QColor(255, 69, 58)};
    case ColorRole::orange: return {QColor(255, 149, 0), QColor(255, 159, 10)};
    case ColorRole::yellow: return {QColor(255, 204, 0), QColor(255, 214, 10)};
    case ColorRole::green: return {QColor(52, 199, 89), QColor(48, 209, 88)};
    case ColorRole::blue: return {QColor(0, 122, 255), QColor(10, 132, 255)};
    case ColorRole::teal: return {QColor(48, 176, 199), QColor(64, 200, 224)};
    case ColorRole::cyan: return {QColor(50, 173, 230), QColor(100, 210, 255)};
    case ColorRole::purple: return {QColor(175, 82, 222), QColor(191, 90, 242)};
    case ColorRole::indigo: return {QColor(88, 86, 214), QColor(94, 92, 230)};
    // The desktop's highlight is not known for both themes, so the accent
    // is the blue the light look is laid out with.
    case ColorRole::accent: return {QColor(0, 122, 255), QColor(10, 132, 255)};
    case ColorRole::label: return {QColor(0, 0, 0, 217), QColor(255, 255, 255, 217)};
    // Dark enough on the light greys of the pages to be read as body text.
    case ColorRole::secondaryLabel: return {QColor(60, 60, 67, 204), QColor(235, 235, 245, 166)};
    case ColorRole::separator: return {QColor(0, 0, 0, 26), QColor(255, 255, 255, 26)};
    case ColorRole::controlBackground: return {QColor(255, 255, 255), QColor(30, 30, 30)};
    case ColorRole::windowBackground: return {rgb(0.965, 0.97, 0.978), rgb(0.045, 0.047, 0.052)};
    case ColorRole::primaryText: return {rgb(0.105, 0.115, 0.13), rgb(1, 1, 1, 0.92)};
    // Body text contrast on the darkest light panel (a grey of 0.9) and, in
    // the sport theme, on its lighter cards, where white at 0.58 falls short.
    case ColorRole::secondaryText: return {rgb(0.35, 0.38, 0.42), rgb(1, 1, 1, 0.66)};
    case ColorRole::track: return {rgb(0.945, 0.952, 0.965), rgb(0.02, 0.022, 0.026)};
    case ColorRole::cardBase: return {rgb(1, 1, 1, 0.96), rgb(0.125, 0.128, 0.138)};
    case ColorRole::panelFill: return {rgb(0.925, 0.935, 0.95, 0.92), rgb(0.085, 0.088, 0.096)};
    case ColorRole::headerFill: return {rgb(0.925, 0.935, 0.95), rgb(0.02, 0.022, 0.026)};
    case ColorRole::fieldFill: return {rgb(0.945, 0.952, 0.965), rgb(0.125, 0.128, 0.138)};
    case ColorRole::hairline: return {rgb(0, 0, 0, 0.12), rgb(1, 1, 1, 0.12)};
    case ColorRole::sheetFill: return {rgb(1, 1, 1, 0.9), rgb(0.085, 0.088, 0.096)};
    case ColorRole::bandFill: return {rgb(0.945, 0.952, 0.965), rgb(0.02, 0.022, 0.026)};
    // This is cardBase with its opacity scaled by 0.76: 0.96 × 0.76 = 0.7296 on the light side and
    // 1 × 0.76 on the dark one.
    case ColorRole::tabStripFill: return {rgb(1, 1, 1, 0.96 * 0.76), rgb(0.125, 0.128, 0.138, 0.76)};
    case ColorRole::paletteRed: return {rgb(0.91, 0.06, 0.045), rgb(0.91, 0.06, 0.045)};
    case ColorRole::paletteOrange: return {rgb(1.0, 0.58, 0.12), rgb(1.0, 0.58, 0.12)};
    case ColorRole::paletteCyan: return {rgb(0.14, 0.78, 0.92), rgb(0.14, 0.78, 0.92)};
    case ColorRole::paletteGreen: return {rgb(0.12, 0.84, 0.34), rgb(0.12, 0.84, 0.34)};
    }
    return {};
}

// Turns a gamma-encoded channel into linear light. Below the 0.04045 knee it is a straight line,
// above it a 2.4 power, so 0.5 gives about 0.214.
double channel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double luminance(const QColor& c) {
    // The weights sum to 1, so white gives 1 and black gives 0. Opacity is ignored, which is why
    // translucent colours go through over() first.
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The lighter luminance is divided by the darker, each offset by 0.05. White on black gives 1.05 /
// 0.05 = 21, and equal colours give 1.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Blends directly in the encoded channels and returns an opaque colour. The bottom's own opacity
// is ignored, so a translucent bottom has to be flattened itself first.
QColor over(const QColor& top, const QColor& bottom) {
    const double a = top.alphaF();
    return rgb(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
               top.blueF() * a + bottom.blueF() * (1 - a));
}

// The grounds texts stand on that are closest to text colours: the light
// theme's darkest panel grey and the sport theme's lightest card. A colour
// that stands out there stands out on every ground of its theme. Slightly
// more than 4.5:1 is asked so rounding never lands below it.
QColor hardestGround(Theme theme) { return theme == Theme::sport ? rgb(0.15, 0.153, 0.165) : rgb(0.88, 0.895, 0.915); }
constexpr double kBodyContrast = 4.6;

}  // namespace

QColor themeColor(ColorRole role, Theme theme) {
    const Pair pair = pairOf(role);
    return theme == Theme::sport ? pair.sport : pair.normal;
}

// A lightness below 128 of 255 counts as dark, so a window colour of lightness 30 gives sport.
Theme currentTheme() {
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightness() < 128 ? Theme::sport : Theme::normal;
}

QColor readableText(const QColor& hue, Theme theme, const QColor& underlay) {
    const QColor ground = over(underlay, hardestGround(theme));
    // The translucent hue is flattened onto the ground before it is measured. A colour that
    // already reads comes back untouched, opacity included.
    if (contrast(over(hue, ground), ground) >= kBodyContrast) return hue;
    // Move the lightness only, keeping hue, saturation and opacity.
    float h = 0, s = 0, l = 0, a = 0;
    hue.toHsl().getHslF(&h, &s, &l, &a);
    const bool darken = theme == Theme::normal;
    QColor result = hue;
    // Takes up to 100 steps of 1%. Darkening scales l down (l = 0.5 at step 10 gives 0.45), and
    // lightening moves it toward 1 (step 10 gives 0.55). The first step that reaches 4.6:1 is
    // kept; if none does, step 100 leaves pure black or pure white.
    for (int step = 1; step <= 100; ++step) {
        const float lightness = darken ? l * (1 - step / 100.0f) : l + (1 - l) * step / 100.0f;
        result = QColor::fromHslF(h, s, lightness, 1.0f);
        if (contrast(result, ground) >= kBodyContrast) break;
    }
    return result.toRgb();
}

double contrastRatio(const QColor& foreground, const QColor& background) {
    // A translucent background counts as laid over white: black at opacity 0.5 becomes a mid grey
    // before the foreground is laid on it.
    const QColor ground = background.alphaF() < 1 ? over(background, Qt::white) : background;
    return contrast(over(foreground, ground), ground);
}

QColor labelOn(const QColor& fill) {
    const QColor ink = rgb(0.055, 0.075, 0.09);
    // Picks whichever of white and the near-black ink gives the higher ratio, with white winning a
    // tie. On pure yellow, white gives about 1.07 while the ink gives far more, so the ink is
    // chosen.
    return contrastRatio(Qt::white, fill) >= contrastRatio(ink, fill) ? QColor(Qt::white) : ink;
}

QPalette themePalette(Theme theme) {
    const auto c = [theme](ColorRole role) { return themeColor(role, theme); };
    const QColor window = c(ColorRole::windowBackground);
    // Text roles can be translucent, as in the sport theme, so they are flattened onto the window
    // to give the palette opaque colours.
    const QColor text = over(c(ColorRole::primaryText), window);
    const QColor secondary = over(c(ColorRole::secondaryLabel), window);
    const QColor base = theme == Theme::sport ? rgb(0.09, 0.092, 0.1) : QColor(Qt::white);
    const QColor button = theme == Theme::sport ? rgb(0.16, 0.164, 0.176) : rgb(0.985, 0.987, 0.99);
    QPalette palette;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        // Disabled groups keep every other colour but fade the text to 45% of its opacity.
        const QColor fore = disabled ? withOpacity(text, 0.45) : text;
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, fore);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, theme == Theme::sport ? rgb(0.12, 0.122, 0.13) : window);
        palette.setColor(group, QPalette::Text, fore);
        palette.setColor(group, QPalette::Button, button);
        palette.setColor(group, QPalette::ButtonText, fore);
        palette.setColor(group, QPalette::BrightText, Qt::white);
        palette.setColor(group, QPalette::PlaceholderText, secondary);
        palette.setColor(group, QPalette::Highlight, c(ColorRole::accent));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        // Links use the accent as adjusted by readableText, so they meet body-text contrast on the
        // theme's hardest ground.
        palette.setColor(group, QPalette::Link, readableText(c(ColorRole::accent), theme));
        palette.setColor(group, QPalette::ToolTipBase, theme == Theme::sport ? window : QColor(255, 255, 240));
        palette.setColor(group, QPalette::ToolTipText, theme == Theme::sport ? QColor(Qt::white) : QColor(Qt::black));
        palette.setColor(group, QPalette::Light, theme == Theme::sport ? rgb(0.3, 0.3, 0.32) : QColor(Qt::white));
        palette.setColor(group, QPalette::Midlight, theme == Theme::sport ? rgb(0.22, 0.22, 0.24) : rgb(0.9, 0.9, 0.92));
        palette.setColor(group, QPalette::Mid, theme == Theme::sport ? rgb(0.18, 0.18, 0.2) : rgb(0.72, 0.72, 0.75));
        palette.setColor(group, QPalette::Dark, theme == Theme::sport ? rgb(0.05, 0.05, 0.06) : rgb(0.6, 0.6, 0.63));
        palette.setColor(group, QPalette::Shadow, Qt::black);
    }
    return palette;
}

QColor withOpacity(const QColor& color, double opacity) {
    QColor result = color;
    // Multiplies rather than replaces the opacity: a colour at 0.8 with opacity 0.5 ends at 0.4.
    result.setAlphaF(float(color.alphaF() * opacity));
    return result;
}

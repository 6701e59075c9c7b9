/*
 * Provides the shared building blocks of the community page: label helpers, text-field styling, a
 * styled push button with a busy state, a ticking elapsed-time label, a segmented picker, a toggle
 * switch and a minus/plus stepper. All of them take their colours from a CommunityPalette when
 * built and set them through style sheets or painting. The elapsed-time labels share one
 * process-wide ticker whose one-second timer runs only while at least one of them is shown,
 * counted through hold and release.
 */
#include "community/page/community_controls.h"

#include "community/page/community_relative_time.h"
#include "platform/ui/colored_label.h"
#include "platform/ui/progress_mark.h"
#include "platform/ui/symbols.h"
#include "platform/ui/text_styles.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

QLabel* communityLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    return coloredLabel(text, font, color, parent);
}

// Fixed height and expanding width: the label fills the row and a long text is cut to fit.
FittingLabel* communityLineLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new FittingLabel(parent);
    label->setFont(font);
    label->setTextColor(color);
    label->setText(text);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Cutting a long text here is the design, not a layout fault.
    label->setProperty("elidesText", true);
    return label;
}

// Puts a symbol in a square as high as a line of the font before the text; a 15-pixel line gives a
// 15-by-15 box with a 12-point symbol. Pass textLabel to receive the inner label for later text
// changes, or null if it is not needed.
QWidget* communitySymbolLabel(const QString& symbol, const QString& text, const QFont& font, const QColor& color,
                              QLabel** textLabel, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const int side = QFontMetrics(font).height();
    row->addWidget(new SymbolView(symbol, color, {side, side}, side * 0.8, box));
    auto* label = communityLabel(text, font, color, box);
    row->addWidget(label);
    row->addStretch(1);
    // The out-parameter is optional.
    if (textLabel) *textLabel = label;
    return box;
}

void styleCommunityTextField(QLineEdit* field, const CommunityPalette& palette) {
    field->setFont(textStyleFont(TextStyle::body));
    field->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3;"
                                        " border-radius: 6px; padding: 3px 6px; }"
                                        "QLineEdit:focus { border: 1px solid %4; }")
                             .arg(styleSheetColor(palette.primaryText()), styleSheetColor(palette.fieldFill()),
                                  styleSheetColor(palette.outline()), styleSheetColor(withOpacity(palette.accent(), 0.7))));
    // The style sheet sets the text colour but not the placeholder's, so the placeholder gets a
    // faded secondary colour through the palette.
    QPalette colours = field->palette();
    colours.setColor(QPalette::PlaceholderText, withOpacity(palette.secondaryText(), 0.8));
    field->setPalette(colours);
}

// A single ampersand in button text marks a keyboard mnemonic and is not shown; doubling it shows
// it literally, so "A&B" becomes "A&&B".
QString literalButtonText(const QString& text) {
    QString literal = text;
    literal.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return literal;
}

CommunityButton::CommunityButton(Style style, const CommunityPalette& palette, QColor tint, QWidget* parent)
    : QPushButton(parent) {
    // Reached by Tab but not focused by a mouse click.
    setFocusPolicy(Qt::TabFocus);
    setFont(textStyleFont(TextStyle::callout, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setIconSize({13, 13});
    switch (style) {
    case Style::bordered:
        m_symbolColor = palette.primaryText();
        setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3;"
                                     " border-radius: 6px; padding: 3px 10px; }"
                                     "QPushButton:pressed { background: %4; }"
                                     "QPushButton:disabled { color: %5; }")
                          .arg(styleSheetColor(palette.primaryText()), styleSheetColor(palette.panelFill()),
                               styleSheetColor(withOpacity(palette.secondaryText(), 0.45)),
                               styleSheetColor(withOpacity(palette.secondaryText(), 0.22)),
                               styleSheetColor(withOpacity(palette.secondaryText(), 0.7))));
        break;
    case Style::prominent:
        // White reads on the sport theme's red but not on the desktop's blue.
        // Disabled, the button loses its tint: a faded red on the sport
        // theme's near-black would still look like a button to press.
        m_symbolColor = labelOn(tint);
        setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none;"
                                     " border-radius: 6px; padding: 4px 11px; }"
                                     "QPushButton:pressed { background: %3; }"
                                     "QPushButton:disabled { color: %4; background: %5; }")
                          .arg(styleSheetColor(m_symbolColor), styleSheetColor(tint), styleSheetColor(tint.darker(118)),
                               styleSheetColor(withOpacity(palette.secondaryText(), 0.7)),
                               styleSheetColor(withOpacity(palette.secondaryText(), 0.16))));
        break;
    case Style::borderless:
        // Borderless buttons show only text and icon in the tint; pressing darkens it and
        // disabling fades it to 40 percent.
        m_symbolColor = tint;
        setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 2px 4px; }"
                                     "QPushButton:pressed { color: %2; }"
                                     "QPushButton:disabled { color: %3; }")
                          .arg(styleSheetColor(tint), styleSheetColor(tint.darker(130)), styleSheetColor(withOpacity(tint, 0.4))));
        break;
    }
}

// Leaves the busy state: hides the overlay and drops the minimum size that setBusyLabel set.
// m_label keeps the raw text for shownText while the button shows the escaped form.
void CommunityButton::setLabel(const QString& text, const QString& symbol) {
    if (m_busy) m_busy->hide();
    setMinimumSize(0, 0);
    m_label = text;
    setText(literalButtonText(text));
    // The icon is rebuilt only when the symbol changes.
    if (symbol == m_symbol) return;
    m_symbol = symbol;
    setIcon(symbol.isEmpty() ? QIcon() : symbolIcon(symbol, m_symbolColor));
}

// Shows a spinner with text in an overlay child that covers the whole button; it is created on
// first use and reused after.
void CommunityButton::setBusyLabel(const QString& text) {
    if (!m_busy) {
        m_busy = new QWidget(this);
        auto* row = new QHBoxLayout(m_busy);
        row->setContentsMargins(11, 0, 11, 0);
        row->setSpacing(7);
        row->addWidget(new ProgressMark(ProgressMark::Style::spokes, m_symbolColor, m_busy));
        m_busyText = communityLabel(QString(), font(), m_symbolColor, m_busy);
        row->addWidget(m_busyText);
    }
    m_label.clear();
    setText(QString());
    setIcon(QIcon());
    // Clearing the stored symbol makes the next setLabel recreate the icon even for the same
    // symbol, since the icon was removed here.
    m_symbol.clear();
    m_busyText->setText(text);
    m_busy->show();
    // The button grows at least to the overlay's size so the spinner and text fit.
    setMinimumSize(m_busy->sizeHint());
    m_busy->setGeometry(rect());
}

QString CommunityButton::shownText() const { return isBusy() ? m_busyText->text() : m_label; }

bool CommunityButton::focusNextPrevChild(bool next) {
    // Called while being disabled with the focus: the focus stays here, as
    // it would on a button the user is still looking at. Tab from an
    // enabled button moves on as usual.
    if (!isEnabled() && hasFocus()) return true;
    return QPushButton::focusNextPrevChild(next);
}

void CommunityButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    // Keeps the overlay covering the button after every resize.
    if (m_busy) m_busy->setGeometry(rect());
}

CommunityTimeTicker& CommunityTimeTicker::shared() {
    // One ticker for the whole process, created on first use and never deleted.
    static CommunityTimeTicker* ticker = new CommunityTimeTicker;
    return *ticker;
}

CommunityTimeTicker::CommunityTimeTicker() {
    m_timer.setInterval(1000);
    // Texts read in whole seconds; a little slack lets the system batch wake-ups.
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CommunityTimeTicker::ticked);
}

void CommunityTimeTicker::hold() {
    // Reference count: the first holder starts the timer.
    if (m_holders++ == 0) m_timer.start();
}

void CommunityTimeTicker::release() {
    // The last release stops the timer; extra releases at zero change nothing.
    if (m_holders > 0 && --m_holders == 0) m_timer.stop();
}

CommunityElapsedLabel::CommunityElapsedLabel(const QDateTime& moment, QWidget* parent)
    : QLabel(parent), m_moment(moment) {
    setTextFormat(Qt::PlainText);
    // Connected for the label's whole life, so a hidden label still updates while another shown
    // label keeps the timer running.
    connect(&CommunityTimeTicker::shared(), &CommunityTimeTicker::ticked, this, &CommunityElapsedLabel::tick);
    // Sets the text at once rather than waiting up to a second for the first tick.
    tick();
}

CommunityElapsedLabel::~CommunityElapsedLabel() {
    // A label destroyed while shown still holds the ticker and releases it here, so the count
    // stays right.
    if (m_holding) CommunityTimeTicker::shared().release();
}

void CommunityElapsedLabel::tick() { setText(communityElapsedText(m_moment, QDateTime::currentDateTimeUtc())); }

void CommunityElapsedLabel::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    // Refreshes on show, since the text may have gone stale while hidden.
    tick();
    if (!m_holding) CommunityTimeTicker::shared().hold();
    // m_holding makes each label count at most once however often it is shown.
    m_holding = true;
}

void CommunityElapsedLabel::hideEvent(QHideEvent* event) {
    QLabel::hideEvent(event);
    if (m_holding) CommunityTimeTicker::shared().release();
    m_holding = false;
}

CommunitySegmentedPicker::CommunitySegmentedPicker(const QList<Option>& options, const CommunityPalette& palette,
                                                   QWidget* parent)
    : QWidget(parent), m_palette(palette) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < options.size(); ++i) {
        auto* button = new QPushButton(options[i].text, this);
        button->setFont(textStyleFont(TextStyle::callout, QFont::Medium));
        button->setCursor(Qt::PointingHandCursor);
        button->setCheckable(true);
        button->setProperty("symbol", options[i].symbol);
        button->setIconSize({12, 12});
        // A click first updates the checked look, then tells listeners the chosen index.
        connect(button, &QPushButton::clicked, this, [this, i] {
            setCurrent(i);
            emit chosen(i);
        });
        row->addWidget(button, 1);
        m_buttons.append(button);
    }
    restyle();
}

void CommunitySegmentedPicker::setCurrent(int index) {
    // Clicking the current button toggles its checked state off; restyling puts it back, so one
    // segment always stays checked.
    if (index == m_current) {
        restyle();
        return;
    }
    m_current = index;
    restyle();
}

void CommunitySegmentedPicker::restyle() {
    const int last = int(m_buttons.size()) - 1;
    // Each segment is checked and coloured by whether it is current; only the first and last round
    // their outer corners, so the buttons read as one bar.
    for (int i = 0; i <= last; ++i) {
        QPushButton* button = m_buttons[i];
        const bool chosen = i == m_current;
        button->setChecked(chosen);
        const QColor text = chosen ? m_palette.primaryText() : m_palette.secondaryText();
        const QString symbol = button->property("symbol").toString();
        // Symbols are redrawn in the segment's text colour.
        button->setIcon(symbol.isEmpty() ? QIcon() : symbolIcon(symbol, text));
        const QString left = i == 0 ? QStringLiteral("6px") : QStringLiteral("0px");
        const QString right = i == last ? QStringLiteral("6px") : QStringLiteral("0px");
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3;"
                                             " border-top-left-radius: %4; border-bottom-left-radius: %4;"
                                             " border-top-right-radius: %5; border-bottom-right-radius: %5;"
                                             " padding: 3px 10px; }")
                                  .arg(styleSheetColor(text),
                                       styleSheetColor(chosen ? withOpacity(m_palette.accent(), 0.22) : m_palette.fieldFill()),
                                       styleSheetColor(m_palette.outline()), left, right));
    }
}

CommunitySwitch::CommunitySwitch(const QString& caption, const CommunityPalette& palette, QWidget* parent)
    : QAbstractButton(parent), m_palette(palette) {
    setText(caption);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFont(textStyleFont(TextStyle::caption));
}

QSize CommunitySwitch::sizeHint() const {
    // Caption width, an 8-pixel gap and the 30-pixel track; at least 18 pixels high.
    return {fontMetrics().horizontalAdvance(text()) + 8 + 30, std::max(18, fontMetrics().height())};
}

void CommunitySwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(m_palette.secondaryText());
    p.setFont(font());
    // 38 pixels on the right are kept for the track and the gap; a longer caption is cut with an
    // ellipsis.
    const QRect textBox = rect().adjusted(0, 0, -38, 0);
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, textBox.width()));
    const QRectF track(width() - 30, (height() - 16) / 2.0, 30, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? CommunityPalette::green() : withOpacity(m_palette.secondaryText(), 0.4));
    p.drawRoundedRect(track, 8, 8);
    p.setBrush(Qt::white);
    // The 12-pixel knob sits 2 pixels inside the track; in a 200-wide switch the track runs from
    // 170 to 200, so the knob starts at 186 when on and 172 when off.
    const double x = isChecked() ? track.right() - 14 : track.left() + 2;
    p.drawEllipse(QRectF(x, track.top() + 2, 12, 12));
}

CommunityStepper::CommunityStepper(const CommunityPalette& palette, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Builds one 22-pixel square button that repeats while held and emits stepped with its
    // direction on every click.
    auto makeButton = [&](const QString& text, int direction, bool first) {
        auto* button = new QPushButton(text, this);
        button->setFixedSize(22, 22);
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoRepeat(true);
        const QString radius = first ? QStringLiteral("border-top-left-radius: 6px; border-bottom-left-radius: 6px;")
                                     : QStringLiteral("border-top-right-radius: 6px; border-bottom-right-radius: 6px;");
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; %4 }")
                                  .arg(styleSheetColor(palette.primaryText()), styleSheetColor(palette.fieldFill()),
                                       styleSheetColor(palette.outline()), radius));
        connect(button, &QPushButton::clicked, this, [this, direction] { emit stepped(direction); });
        row->addWidget(button);
        return button;
    };
    // The minus button comes first, with the left corners rounded, and steps by -1; the plus
    // button steps by +1.
    m_down = makeButton(QStringLiteral("−"), -1, true);
    m_up = makeButton(QStringLiteral("+"), 1, false);
}

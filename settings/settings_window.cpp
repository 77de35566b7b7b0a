#include "settings/settings_window.h"

#include "look/artwork.h"
#include "look/colours.h"
#include "look/fonts.h"
#include "look/twips.h"
#include "look/window_frame.h"
#include "preferences/number_text.h"
#include "preferences/settings.h"
#include "widgets/one_line_box.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QValidator>
#include <qdrawutil.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace glossmill {

namespace {

const QColor kLabelText(255, 0, 0);
const QColor kBoxText(0, 255, 0);
// Behind a number box whose text converts out of range.
const QColor kOutOfRangeBackground(128, 0, 0);

// Where the window was designed to open on the screen, in twips.
constexpr int kDesignedLeft = 5490;
constexpr int kDesignedTop = 6495;

// A single-line box with the sunken edge of a classic text box. The style's own
// frame takes the colour of the box's ground, so that on the black window a black
// box would not show as a field at all.
class EdgedBox final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLineEdit::paintEvent(event);
        QPainter painter(this);
        qDrawWinPanel(&painter, rect(), palette(), true);
    }
};

// A plain top-level widget reaches assistive technology as a "filler", which a
// screen reader does not announce; this window is a dialog to its users.
QAccessibleInterface* accessibleSettingsWindow(const QString& className, QObject* object)
{
    if (className == QLatin1String(SettingsWindow::staticMetaObject.className())
        && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Dialog);
    return nullptr;
}

// The frame's top-left corner for a window of `size`: `designed`, moved as little
// as it takes for the window and a frame around it to lie inside `available`,
// and to its top-left corner where the screen is smaller than that.
QPoint placeInside(const QRect& available, QPoint designed, QSize size)
{
    const QSize outer = size + ui::kFramedExtra;
    const int right = available.x() + available.width() - outer.width();
    const int bottom = available.y() + available.height() - outer.height();
    return {std::max(available.x(), std::min(designed.x(), right)),
        std::max(available.y(), std::min(designed.y(), bottom))};
}

// At the designed place on the screen, moved inside its available area.
void placeOnScreen(SettingsWindow& settingsWindow)
{
    const QRect screen = settingsWindow.screen()->geometry();
    const QPoint designed
        = screen.topLeft() + QPoint(ui::pixels(kDesignedLeft), ui::pixels(kDesignedTop));
    settingsWindow.move(
        placeInside(settingsWindow.screen()->availableGeometry(), designed, settingsWindow.size()));
}

QLabel* makeLabel(
    QWidget& parent, const char* name, const QString& text, Qt::Alignment alignment, QRect geometry)
{
    auto* label = new QLabel(text, &parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(alignment | Qt::AlignTop);
    const QFont font = ui::fittedToWidth(ui::agencyFont(15.75), text, geometry.width());
    label->setFont(font);
    // A substitute face may need more height than the designed one: the label
    // grows downwards, into free ground, so that no descender is cut off.
    geometry.setHeight(std::max(geometry.height(), QFontMetrics(font).height()));
    label->setGeometry(geometry);
    ui::setColours(*label, ui::readableAgainst(ui::systemColour(18), kLabelText), kLabelText);
    return label;
}

QLineEdit* makeBox(
    QWidget& parent, const char* name, const QString& text, int systemColourIndex, QRect geometry)
{
    auto* box = new EdgedBox(text, &parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    box->setFont(ui::sansSerifFont(13.5));
    ui::setColours(
        *box, ui::readableAgainst(ui::systemColour(systemColourIndex), kBoxText), kBoxText);
    return box;
}

void showRange(QLineEdit& box, const BoxNumber& number)
{
    const QColor background = number.outOfRange
        ? kOutOfRangeBackground
        : ui::readableAgainst(ui::systemColour(6), kBoxText);
    if (box.palette().color(QPalette::Base) != background)
        ui::setColours(box, background, kBoxText);
    const QString note = number.outOfRange ? QStringLiteral("Out of range: %1 to %2; using %3")
                                                 .arg(std::numeric_limits<std::int16_t>::min())
                                                 .arg(std::numeric_limits<std::int16_t>::max())
                                                 .arg(number.value)
                                           : QString();
    box.setToolTip(note);
    box.setAccessibleDescription(note);
}

} // namespace

SettingsWindow::SettingsWindow(Settings& settings)
    : m_settings(settings)
{
    // Qt keeps factories for the whole process; one registration serves every window.
    static const bool accessibleAsDialog
        = (QAccessible::installFactory(&accessibleSettingsWindow), true);
    Q_UNUSED(accessibleAsDialog);
    setObjectName(QStringLiteral("frmSettings"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Options and Settings"));
    setWindowIcon(artwork::appIcon());
    setFixedSize(ui::pixelSize(5280, 3510));
    QPalette ground = palette();
    ground.setColor(QPalette::Window, Qt::black);
    setPalette(ground);
    setAutoFillBackground(true);

    createControls();
    orderTabs();
    connect(m_mashCountBox, &QLineEdit::textChanged, this, &SettingsWindow::onMashCountChanged);
    connect(m_ratioBox, &QLineEdit::textChanged, this, &SettingsWindow::onRatioChanged);
    connect(m_symbolBox, &QLineEdit::textChanged, this, &SettingsWindow::onSymbolChanged);
    connect(m_backButton, &QPushButton::clicked, this, &SettingsWindow::onBackClicked);
    showRecord();
}

void SettingsWindow::createControls()
{
    m_mashCountLabel = makeLabel(*this, "lblCut", QStringLiteral("Number of Cut operations"),
        Qt::AlignLeft, ui::pixelRect(120, 240, 2295, 375));
    m_mashCountBox = makeBox(
        *this, "txtCutNumber", QStringLiteral("13"), 6, ui::pixelRect(2760, 240, 615, 435));
    m_symbolBox
        = makeBox(*this, "txtSpace", QStringLiteral("e"), 7, ui::pixelRect(2760, 1920, 615, 450));
    m_symbolLabel = makeLabel(*this, "Label1", QStringLiteral("Symbal Between Words"),
        Qt::AlignRight, ui::pixelRect(120, 1920, 2295, 375));
    m_backButton = new QPushButton(QStringLiteral("Back to cut up text"), this);
    m_backButton->setObjectName(QStringLiteral("cmdBack"));
    m_backButton->setGeometry(ui::pixelRect(2880, 3000, 2175, 375));
    m_backButton->setAutoDefault(false);
    m_backButton->setDefault(false);
    fitBackButtonText();
    m_ratioBox
        = makeBox(*this, "txtLength", QStringLiteral("4"), 6, ui::pixelRect(2760, 1080, 615, 405));
    m_ratioLabel = makeLabel(*this, "Label2", QStringLiteral("Cut Length Ratio 1:"), Qt::AlignRight,
        ui::pixelRect(120, 960, 2295, 375));

    m_mashCountBox->setValidator(new TypedLengthLimit(*m_mashCountBox, kMashCountBoxLength));
    m_ratioBox->setValidator(new TypedLengthLimit(*m_ratioBox, kRatioBoxLength));
    m_symbolBox->setValidator(new OneLineValidator(m_symbolBox));
    m_mashCountLabel->setBuddy(m_mashCountBox);
    m_ratioLabel->setBuddy(m_ratioBox);
    m_symbolLabel->setBuddy(m_symbolBox);
}

// The button's text is in the system's font, which may be larger than the
// button was designed for. It keeps the margin that the style gives a button's
// text all round, so that it never runs into the button's edge.
void SettingsWindow::fitBackButtonText()
{
    QStyleOptionButton option;
    option.initFrom(m_backButton);
    option.text = m_backButton->text();
    const QStyle& style = *m_backButton->style();
    const QRect contents
        = style.subElementRect(QStyle::SE_PushButtonContents, &option, m_backButton);
    const int margin = style.pixelMetric(QStyle::PM_ButtonMargin, &option, m_backButton) / 2;
    const QRect inside = contents.adjusted(margin, margin, -margin, -margin);
    m_backButton->setFont(
        ui::fittedToSize(QApplication::font(m_backButton), option.text, inside.size()));
}

void SettingsWindow::orderTabs()
{
    QWidget::setTabOrder(m_mashCountBox, m_symbolBox);
    QWidget::setTabOrder(m_symbolBox, m_backButton);
    QWidget::setTabOrder(m_backButton, m_ratioBox);
    // Taken when the window is first activated.
    m_mashCountBox->setFocus();
}

void SettingsWindow::showRecord()
{
    m_mashCountBox->setText(QString::number(m_settings.mashCount));
    m_ratioBox->setText(QString::number(m_settings.mashRatio));
    m_symbolBox->setText(QString::fromStdString(m_settings.spaceSymbol));
}

// The same conversions as the boxes' Change handlers, run once more.
void SettingsWindow::readSettingsBoxes()
{
    onMashCountChanged();
    onRatioChanged();
    onSymbolChanged();
}

void SettingsWindow::onMashCountChanged()
{
    m_settings.mashCount = readNumberBox(*m_mashCountBox);
}

void SettingsWindow::onRatioChanged()
{
    m_settings.mashRatio = readNumberBox(*m_ratioBox);
}

void SettingsWindow::onSymbolChanged()
{
    m_settings.spaceSymbol = m_symbolBox->text().toStdString();
}

void SettingsWindow::onBackClicked()
{
    hide();
    emit backClicked();
}

void SettingsWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit closed();
}

void SettingsWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ApplicationFontChange || event->type() == QEvent::StyleChange)
        fitBackButtonText();
}

void SettingsWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

std::int16_t SettingsWindow::readNumberBox(QLineEdit& box)
{
    const BoxNumber number = boxNumberFromText(box.text().toStdString());
    showRange(box, number);
    return number.value;
}

SettingsWindowHost::SettingsWindowHost(Settings& settings, std::function<void()> showMainWindow)
    : m_settings(settings)
    , m_showMainWindow(std::move(showMainWindow))
{
}

SettingsWindowHost::~SettingsWindowHost()
{
    delete m_window.data();
}

SettingsWindow& SettingsWindowHost::window()
{
    if (!m_window) {
        // Owned here until its close box hands it to Qt's deferred deletion.
        auto* window = new SettingsWindow(m_settings);
        QObject::connect(window, &SettingsWindow::backClicked, window, [this] {
            if (m_showMainWindow)
                m_showMainWindow();
        });
        QObject::connect(window, &SettingsWindow::closed, window, [this] { m_window.clear(); });
        window->addActions(m_sharedKeys);
        m_window = window;
    }
    return *m_window;
}

void SettingsWindowHost::show()
{
    SettingsWindow& settingsWindow = window();
    // Once for each window: hidden and shown again, it stays where it was put.
    if (!settingsWindow.testAttribute(Qt::WA_Moved))
        placeOnScreen(settingsWindow);
    settingsWindow.show();
    settingsWindow.raise();
    settingsWindow.activateWindow();
}

void SettingsWindowHost::readSettingsBoxes()
{
    window().readSettingsBoxes();
}

void SettingsWindowHost::shareKeys(const QList<QAction*>& actions)
{
    for (QAction* action : actions) {
        if (action->shortcuts().isEmpty() || m_sharedKeys.contains(action))
            continue;
        m_sharedKeys << action;
        if (m_window)
            m_window->addAction(action);
    }
}

} // namespace glossmill

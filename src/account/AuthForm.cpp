#include <account/AuthForm.h>

#include <account/Account.h>
#include <account/Api.h>

#include <core/TextRules.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/access/AccessibleRole.h>
#include <design/icons/Icon.h>
#include <design/kit/PanelButton.h>
#include <design/kit/PanelCap.h>
#include <design/kit/PanelField.h>
#include <design/kit/PanelText.h>
#include <design/kit/Pressable.h>
#include <design/motion/Reveal.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

const QString AuthForm::defaultIntro =
    tr("Keep your history, notes and priorities on every device. It is free.");

namespace {

constexpr qsizetype minimumPassword = 8;
const QString shortPassword = QCoreApplication::translate("AuthForm", "Use at least 8 characters.");

// The line under the button that switches between creating an account and signing in: a
// lead-in and the action, run together, the action underlined while hovered.
class ModeLink : public Pressable {
public:
    ModeLink(std::function<void()> action, QWidget* parent) : Pressable(std::move(action), parent) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    void setSignUp(bool signUp) {
        m_lead = signUp ? tr("Already have an account? ") : tr("Don't have an account? ");
        m_action = signUp ? tr("Sign in") : tr("Sign up");
        setAccessibleName(m_lead + m_action);
        updateGeometry();
        update();
    }

    QSize sizeHint() const override {
        const QFontMetricsF metrics(Theme::ui(12));
        const double text = metrics.horizontalAdvance(m_lead + m_action);
        return {int(std::ceil(text + 2 * padding)), minimumHeight};
    }

protected:
    void stateChanged() override { update(); }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QFont font = Theme::ui(12);
        const QFontMetricsF metrics(font);
        p.setFont(font);
        const bool hovered = isHovered();
        const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
        double x = padding;
        p.setPen(toQColor(hovered ? Theme::ink : Theme::ink2));
        p.drawText(QPointF(x, baseline), m_lead);
        x += metrics.horizontalAdvance(m_lead);
        p.setPen(toQColor(Theme::ink));
        p.drawText(QPointF(x, baseline), m_action);
        if (hovered) {
            const double y = baseline + metrics.underlinePos();
            p.fillRect(QRectF(x, y, metrics.horizontalAdvance(m_action), metrics.lineWidth()),
                       toQColor(Theme::ink3));
        }
    }

private:
    static constexpr double padding = 8;
    static constexpr int minimumHeight = 32;
    QString m_lead;
    QString m_action;
};

// The warning icon and the message beside it.
QWidget* errorRow(PanelText* text) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* icon = new Icon(Lucide::circleAlert, 14, 1.75);
    icon->setColor(toQColor(Theme::warn));
    auto* iconBox = new QVBoxLayout;
    iconBox->setContentsMargins(0, 2, 0, 0);
    iconBox->addWidget(icon);
    iconBox->addStretch(1);
    layout->addLayout(iconBox);
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    text->setSizePolicy(policy);
    layout->addWidget(text, 1, Qt::AlignTop);
    return row;
}

} // namespace

AuthForm::AuthForm(Account& account, const QString& intro, QWidget* parent)
    : QWidget(parent), m_account(account) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(0);

    auto* introText = new PanelText(intro, Theme::ui(13), Theme::ink2);
    introText->setLineHeight(lineHeight(13, 1.55));
    QSizePolicy wrapping(QSizePolicy::Ignored, QSizePolicy::Preferred);
    wrapping.setHeightForWidth(true);
    introText->setSizePolicy(wrapping);
    column->addWidget(introText);
    column->addSpacing(18);

    const auto submitted = [this] { submit(); };
    m_name = new PanelField({tr("Name"), false, false, submitted});
    m_email = new PanelField({tr("Email"), false, false, submitted});
    m_password = new PanelField({tr("Password"), true, false, submitted});
    m_email->lineEdit()->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    // Input methods and assistive tools must neither show, learn nor store what is typed here.
    m_password->lineEdit()->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhHiddenText |
                                                Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);

    // The block's spacing of 8 travels with the pieces that come and go.
    constexpr int spacing = 8;
    m_nameReveal = new Reveal(m_name, spacing, Reveal::Gap::Below, 4, m_signUp);
    column->addWidget(m_nameReveal);
    column->addWidget(m_email);
    column->addSpacing(spacing);
    column->addWidget(m_password);
    m_captionReveal =
        new Reveal(new PanelCap(shortPassword), spacing, Reveal::Gap::Above, 0, m_signUp);
    column->addWidget(m_captionReveal);
    m_errorText = new PanelText(QString(), Theme::ui(12.5), Theme::inkRow);
    m_errorText->setObjectName(QStringLiteral("error"));
    m_errorRow = errorRow(m_errorText);
    // Read as a notification, which a screen reader speaks as it shows.
    AccessibleRole::set(m_errorRow, QAccessible::Notification);
    m_errorReveal = new Reveal(m_errorRow, spacing + 4, Reveal::Gap::Above, 0, false);
    column->addWidget(m_errorReveal);
    column->addSpacing(spacing + 6);

    PanelButton::Fields button;
    button.primary = true;
    button.fill = true;
    button.action = submitted;
    m_button = new PanelButton(button);
    column->addWidget(m_button);

    column->addSpacing(6);
    auto* link = new ModeLink([this] { switchMode(); }, this);
    m_modeLink = link;
    column->addWidget(link, 0, Qt::AlignHCenter);

    link->setSignUp(m_signUp);
    m_button->setTitle(buttonTitle(m_loading, m_signUp));
    // Told before anything is typed: the address the form would send to is refused.
    setError(m_account.api().refusal(), false);
}

QString AuthForm::buttonTitle(bool loading, bool signUp) {
    if (signUp)
        return loading ? tr("Creating account") : tr("Create account");
    return loading ? tr("Signing in") : tr("Sign in");
}

std::optional<QString> AuthForm::problem(const QString& email, const QString& password) {
    if (!trimBlanks(email).contains(u'@'))
        return tr("Enter your email address.");
    // Counted as a reader counts them, so eight emoji are eight characters; never trimmed.
    if (graphemeCount(password) < minimumPassword)
        return shortPassword;
    return std::nullopt;
}

QString AuthForm::nameFromEmail(const QString& email) {
    const QStringList pieces = email.split(u'@', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.first();
}

void AuthForm::switchMode() {
    m_signUp = !m_signUp;
    const Animation animation = Animation::easeOut(modeSeconds);
    m_nameReveal->setOpen(m_signUp, animation);
    m_captionReveal->setOpen(m_signUp, animation);
    setError(m_account.api().refusal(), true);
    static_cast<ModeLink*>(m_modeLink)->setSignUp(m_signUp);
    m_button->setTitle(buttonTitle(m_loading, m_signUp));
}

void AuthForm::submit() {
    if (m_loading)
        return;
    // The e-mail and password go nowhere while the service's address is refused.
    if (const auto& refusal = m_account.api().refusal()) {
        setError(refusal, false);
        return;
    }
    const QString email = trimBlanks(m_email->text());
    if (const auto problem = AuthForm::problem(email, m_password->text())) {
        // The address is checked first, so a problem with a good address is the password's.
        setError(problem, false, email.contains(u'@') ? m_password : m_email);
        return;
    }
    setError(std::nullopt, false);
    setLoading(true);

    QPointer<AuthForm> self(this);
    const auto answered = [self](const std::optional<ApiError>& error) {
        // On success the panel has usually replaced the form by now.
        if (self)
            self->finished(error ? std::optional(error->message) : std::nullopt);
    };
    // The password goes straight from its field into the request and is not kept.
    if (m_signUp) {
        QString name = trimBlanks(m_name->text());
        if (name.isEmpty())
            name = nameFromEmail(email);
        m_account.signUp(name, email, m_password->text(), answered);
    } else {
        m_account.signIn(email, m_password->text(), answered);
    }
}

void AuthForm::finished(const std::optional<QString>& error) {
    setLoading(false);
    if (error) {
        // Every field keeps its text, so the user can correct it and try again at once.
        setError(error, false);
        return;
    }
    m_password->setText(QString());
}

void AuthForm::setError(const std::optional<QString>& error, bool animated, PanelField* field) {
    m_error = error;
    for (PanelField* each : {m_name, m_email, m_password})
        each->setError(each == field && error ? *error : QString());
    if (error)
        m_errorText->setText(*error);
    m_errorRow->setAccessibleName(error.value_or(QString()));
    const bool showing = m_errorRow->isVisible();
    m_errorReveal->setOpen(error.has_value(),
                           animated ? Animation::easeOut(modeSeconds) : Animation{});
    // Shown the first time, the row tells of itself; once shown it only folds away, so its
    // showing is told again for each message that comes, the same one after another try too.
    if (error && showing && QAccessible::isActive()) {
        QAccessibleEvent shown(m_errorRow, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
}

void AuthForm::setLoading(bool loading) {
    m_loading = loading;
    m_button->setBusy(loading);
    m_button->setEnabled(!loading);
    m_button->setTitle(buttonTitle(loading, m_signUp));
}

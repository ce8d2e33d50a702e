/*
 * Mirrors the account's state in one body widget that is either replaced or updated in place. A
 * change of user or of session readiness runs refresh, which chooses one of three contents and
 * swaps the body; a change of status or last sync time runs refreshSync, which touches the sync
 * row alone. refresh ends in refreshSync because buildSignedIn leaves the row's texts blank and
 * its dot missing. What to show is worked out by static functions that use no widget (contentFor,
 * names, syncLine, time), and m_content tells both refresh paths which body is up.
 */
#include <account/AccountPanel.h>

#include <account/Assistants.h>
#include <account/AuthForm.h>
#include <account/StatusDot.h>

#include <core/TextRules.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/kit/PanelCap.h>
#include <design/kit/PanelLabel.h>
#include <design/kit/PanelText.h>
#include <design/kit/Spinner.h>

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The user's initial on a small round plate.
class Avatar : public QWidget {
public:
    Avatar(const QString& initial, QWidget* parent) : QWidget(parent), m_initial(initial) {
        setFixedSize(side, side);
        // The letter is painted, not held by a label, so assistive technology learns it only from
        // this name.
        setAccessibleName(initial);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(toQColor(Theme::stroke), 1));
        p.setBrush(toQColor(Theme::fillInset));
        // The border lies inside the circle's edge.
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        p.setFont(Theme::ui(15, QFont::Medium));
        p.setPen(toQColor(Theme::inkRow));
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_initial);
    }

private:
    static constexpr int side = 40;
    QString m_initial;
};

// One line cut with an ellipsis; a line break in the text reads as a space.
PanelText* oneLine(QString text, const QFont& font, const RGBA& colour) {
    text.replace(u'\n', u' ');
    auto* line = new PanelText(text, font, colour);
    line->setMaximumLines(1);
    // The ignored width hint lets the layout squeeze the line below its text's length; otherwise a
    // long name or e-mail would widen the whole panel.
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return line;
}

// A column holding `widget` below `top` points of padding.
QVBoxLayout* padded(QWidget* widget, int top) {
    auto* box = new QVBoxLayout;
    box->setContentsMargins(0, top, 0, 0);
    box->setSpacing(0);
    box->addWidget(widget);
    // The stretch takes the spare height, which keeps the widget at its padding instead of centred
    // in a taller row.
    box->addStretch(1);
    return box;
}

} // namespace

// The first refresh finds no body yet, so it builds one whatever the account's state is.
AccountPanel::AccountPanel(Account& account, QWidget* parent)
    : QWidget(parent), m_account(account), m_column(new QVBoxLayout(this)) {
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    connect(&account, &Account::userChanged, this, &AccountPanel::refresh);
    connect(&account, &Account::sessionReadyChanged, this, &AccountPanel::refresh);
    connect(&account, &Account::statusChanged, this, &AccountPanel::refreshSync);
    connect(&account, &Account::lastSyncedAtChanged, this, &AccountPanel::refreshSync);
    refresh();
}

// Readiness is tested first: a user who is already set still gives Checking until the session
// check has ended.
AccountPanel::Content AccountPanel::contentFor(bool sessionReady, bool signedIn) {
    if (!sessionReady)
        return Content::Checking;
    return signedIn ? Content::SignedIn : Content::Form;
}

// The e-mail moves up to the display line when the name is blank, and its own field is then left
// empty so that it isn't shown twice. For the name "ada" the display is "ada", the e-mail goes
// below and the initial is "A".
AccountPanel::Names AccountPanel::names(const AccountUser& user) {
    const QString name = trimBlanks(user.name);
    const QString display = name.isEmpty() ? user.email : name;
    // Full case mapping: a leading "ß" becomes "SS".
    return {display, name.isEmpty() ? QString() : user.email, firstGrapheme(display).toUpper()};
}

QString AccountPanel::time(const QDateTime& at, const QLocale& locale) {
    return locale.toString(at.time(), hourMinuteFormat(locale));
}

QString AccountPanel::hourMinuteFormat(const QLocale& locale) {
    // Some locales' short time has seconds (and a zone); they go with their separator.
    static const QRegularExpression seconds(QStringLiteral("[:.]?s{1,2}|\\s*t+"));
    // Hour, minute and AM/PM letters don't match the pattern, so the locale's 12- or 24-hour style
    // survives: "h:mm:ss AP" becomes "h:mm AP", and "HH:mm:ss t" becomes "HH:mm".
    return locale.timeFormat(QLocale::ShortFormat).remove(seconds);
}

AccountPanel::SyncLine AccountPanel::syncLine(Account::SyncStatus status,
                                              const std::optional<QDateTime>& lastSynced) {
    const QString at = lastSynced ? time(*lastSynced) : QString();
    // Stays empty before the first sync, so the prefix never stands without a time. With a last
    // sync at 14:05, syncing and failed show "Last synced 14:05", while the steady state shows a
    // bare "14:05".
    const QString since = at.isEmpty() ? QString() : tr("Last synced ") + at;
    switch (status) {
    case Account::SyncStatus::Syncing:
        return {SyncLine::Dot::Pulsing, tr("Syncing…"), QString(), since};
    case Account::SyncStatus::Error:
        return {SyncLine::Dot::Failed, tr("Sync failed"), tr("Retries on your next change."),
                since};
    case Account::SyncStatus::Idle:
    case Account::SyncStatus::Synced:
        break;
    }
    return {SyncLine::Dot::Steady, tr("Synced"), QString(), at};
}

void AccountPanel::refresh() {
    const Content content = contentFor(m_account.sessionReady(), m_account.signedIn());
    const auto& user = m_account.user();
    // The same content for the same user stays, with its state (the form's fields, the list
    // of assistants); anything else is built afresh.
    if (m_body && content == m_content && (content != Content::SignedIn || user == m_shownUser))
        return;
    if (m_body) {
        // Deleted later: this may run inside a callback of the form being replaced.
        m_body->hide();
        m_body->deleteLater();
    }
    m_content = content;
    // A copy, because `user` refers to the account's own value, which changes under it; the next
    // refresh compares against this copy.
    m_shownUser = content == Content::SignedIn ? user : std::nullopt;
    // These pieces belong to the body on its way out. A stale m_dot would be the worst of them, as
    // refreshSync deletes whatever it points to.
    m_form = nullptr;
    m_assistants = nullptr;
    m_dot = nullptr;
    // An empty kind equals no dot, so refreshSync makes one for the new row even if the status
    // hasn't changed.
    m_dotKind.reset();
    switch (content) {
    case Content::Checking:
        m_body = buildChecking();
        break;
    case Content::Form:
        m_body = m_form = new AuthForm(m_account);
        break;
    case Content::SignedIn:
        m_body = buildSignedIn(*user);
        break;
    }
    // The new body has no parent until the layout hands it to the panel.
    m_column->addWidget(m_body);
    refreshSync();
}

QWidget* AccountPanel::buildChecking() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->setSpacing(10);
    auto* spinner = new Spinner(14);
    spinner->setColor(toQColor(Theme::ink3));
    layout->addWidget(spinner, 0, Qt::AlignVCenter);
    auto* text = new PanelText(tr("Checking your account"), Theme::ui(13), Theme::ink3);
    layout->addWidget(text, 1, Qt::AlignVCenter);
    return row;
}

QWidget* AccountPanel::buildSignedIn(const AccountUser& user) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Who is signed in.
    const Names shown = names(user);
    auto* identity = new QHBoxLayout;
    identity->setContentsMargins(0, 6, 0, 0);
    identity->setSpacing(12);
    identity->addWidget(new Avatar(shown.initial, body), 0, Qt::AlignVCenter);
    auto* who = new QVBoxLayout;
    who->setSpacing(1);
    auto* display = oneLine(shown.display, Theme::ui(14, QFont::Medium), Theme::ink);
    display->setObjectName(QStringLiteral("displayName"));
    who->addWidget(display);
    if (!shown.email.isEmpty()) {
        auto* email = oneLine(shown.email, Theme::ui(12.5), Theme::ink2);
        email->setObjectName(QStringLiteral("email"));
        who->addWidget(email);
    }
    // The stretch gives the names all the width beside the avatar; they need it, since their own
    // width hint is ignored.
    identity->addLayout(who, 1);
    identity->setAlignment(who, Qt::AlignVCenter);
    // Joining the body's layout is what gives the name and e-mail labels their parent.
    column->addLayout(identity);

    column->addWidget(new PanelLabel(tr("Sync")));

    // The sync row: the dot and the state, and the time of the last push at the far end on
    // the same baseline.
    auto* syncRow = new QWidget(body);
    syncRow->setMinimumHeight(40);
    auto* rowBox = new QVBoxLayout(syncRow);
    rowBox->setContentsMargins(0, 4, 0, 4);
    rowBox->setSpacing(0);
    auto* line = new QHBoxLayout;
    line->setSpacing(16);
    // Equal stretches above and below centre the line when the row's minimum height exceeds its
    // content.
    rowBox->addStretch(1);
    rowBox->addLayout(line);
    rowBox->addStretch(1);

    // A fixed place for the dot, so that refreshSync can exchange it without disturbing the rest
    // of the row.
    m_dotBox = new QHBoxLayout;
    m_dotBox->setContentsMargins(0, 0, 0, 0);
    // The dot's widget holds its glow; the dot itself lies 6 points down, 10 before the text.
    const int glowRoom = int(StatusDot::glowRadius);
    auto* dotColumn = new QVBoxLayout;
    // The glow's room counts towards both distances: if the radius were 4, a margin of 2 and a
    // spacing of 6 would still put the dot 6 down and 10 before the text.
    dotColumn->setContentsMargins(0, 6 - glowRoom, 0, 0);
    dotColumn->addLayout(m_dotBox);
    dotColumn->addStretch(1);
    auto* status = new QHBoxLayout;
    status->setSpacing(10 - glowRoom);
    status->addLayout(dotColumn);
    auto* words = new QVBoxLayout;
    words->setSpacing(1);
    m_syncLabel = new PanelText(QString(), Theme::ui(13), Theme::inkRow);
    m_syncLabel->setObjectName(QStringLiteral("syncState"));
    m_syncCaption = new PanelText(QString(), Theme::ui(11.5), Theme::ink3);
    m_syncCaption->setObjectName(QStringLiteral("syncCaption"));
    words->addWidget(m_syncLabel);
    words->addWidget(m_syncCaption);
    words->addStretch(1);
    status->addLayout(words);
    line->addLayout(status);
    line->addStretch(1);
    m_syncTime = new PanelText(QString(), Theme::ui(11.5), Theme::ink3);
    m_syncTime->setObjectName(QStringLiteral("syncTime"));
    // The larger font has its baseline further down, so the time is lowered by the difference in
    // ascent. Ascents of 12.5 and 11 give 1.5, which rounds to 2.
    const double baselineGap =
        QFontMetricsF(Theme::ui(13)).ascent() - QFontMetricsF(Theme::ui(11.5)).ascent();
    line->addLayout(padded(m_syncTime, int(std::lround(baselineGap))));
    column->addWidget(syncRow);

    column->addSpacing(6);
    column->addWidget(new PanelCap(
        QStringLiteral("Your notes, priorities, sessions and settings sync to this account. Sign "
                       "in on any device to pick up where you left off.")));

    m_assistants = new Assistants(m_account.api(), body);
    column->addWidget(m_assistants);
    return body;
}

void AccountPanel::refreshSync() {
    // Status signals can also come while the form or the checking line is up, when there is no
    // sync row to write to.
    if (m_content != Content::SignedIn)
        return;
    const SyncLine line = syncLine(m_account.status(), m_account.lastSyncedAt());
    m_syncLabel->setText(line.label);
    m_syncCaption->setText(line.caption);
    // A hidden caption takes no room in the column, so the label stands alone.
    m_syncCaption->setVisible(!line.caption.isEmpty());
    m_syncTime->setText(line.time);
    m_syncTime->setVisible(!line.time.isEmpty());
    // Idle and synced share one dot; going to or from syncing or failed brings a new dot,
    // which starts from full opacity.
    if (m_dotKind == line.dot)
        return;
    m_dotKind = line.dot;
    // Deleting the old dot at once also takes it out of m_dotBox, which therefore holds one dot at
    // a time; after a rebuild the pointer is null and this does nothing.
    delete m_dot;
    const bool failed = line.dot == SyncLine::Dot::Failed;
    // Failed passes the same two flags as Steady and differs by its colour alone; the flags are
    // reversed only for Pulsing.
    m_dot = new StatusDot(failed ? std::optional(Theme::warn) : std::nullopt,
                          line.dot != SyncLine::Dot::Pulsing, line.dot == SyncLine::Dot::Pulsing);
    m_dotBox->addWidget(m_dot);
}

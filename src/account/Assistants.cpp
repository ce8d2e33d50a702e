/*
 * Shows the connector address and the connected assistants, and keeps that list in step with the
 * service. Each showing starts a load, each disconnect brings back a list of its own, and both end
 * in setAssistants, which rebuilds the rows. Because the answers can cross, m_loadToken picks out
 * the latest load, and m_disconnects with m_removing discards lists that a disconnect may have
 * made out of date. updateButtons derives the state of every disconnect button from m_removing, so
 * it has to run after that changes.
 */
#include <account/Assistants.h>

#include <account/Api.h>
#include <account/ConnectorAddress.h>

#include <core/Time.h>
#include <design/kit/PanelButton.h>
#include <design/kit/PanelCap.h>
#include <design/kit/PanelLabel.h>
#include <design/kit/PanelRow.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QRegularExpression>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

Assistants::Assistants(Api& api, QWidget* parent) : Assistants(api, Timing(), parent) {}

Assistants::Assistants(Api& api, const Timing& timing, QWidget* parent)
    : QWidget(parent), m_api(api), m_timing(timing) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PanelLabel(tr("AI assistants")));

    auto* addressRow = new QHBoxLayout;
    addressRow->setSpacing(8);
    m_address = new ConnectorAddress(address());
    addressRow->addWidget(m_address, 1);
    PanelButton::Fields copy;
    // The local `copy` hides the method of the same name, hence the explicit this.
    copy.action = [this] { this->copy(); };
    m_copy = new PanelButton(copy);
    addressRow->addWidget(m_copy);
    column->addLayout(addressRow);

    column->addSpacing(8);
    column->addWidget(new PanelCap(QStringLiteral(
        "Add this address as a connector in Claude, ChatGPT or any assistant that supports MCP. "
        "It can then plan your priorities, review your history and stats, and adjust your timer "
        "for you.")));

    m_list = new QWidget;
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 8, 0, 0);
    m_listLayout->setSpacing(0);
    // Stays hidden until setAssistants has rows to show, so no empty gap appears under the
    // caption.
    m_list->hide();
    column->addWidget(m_list);

    // The copy button was made without a title or icon; this gives it both, so it must follow the
    // creation of m_copy.
    setCopied(false);
}

QString Assistants::address() const {
    return m_api.origin() + QStringLiteral("/mcp");
}

// Edits the locale's long format instead of building one, which keeps its order and punctuation.
// "dddd, MMMM d, yyyy" loses "dddd, ", then MMMM shrinks to MMM, giving "MMM d, yyyy". Only runs
// of three or four d are weekdays, so the day of the month stays.
QString Assistants::monthDayYearFormat(const QLocale& locale) {
    QString format = locale.dateFormat(QLocale::LongFormat);
    // The weekday goes with the punctuation and space that part it from the date.
    static const QRegularExpression weekday(QStringLiteral("(?<!d)d{3,4}(?!d)[,.]?\\s*"));
    format.remove(weekday);
    static const QRegularExpression fullMonth(QStringLiteral("(?<!M)MMMM(?!M)"));
    format.replace(fullMonth, QStringLiteral("MMM"));
    // A weekday at the end leaves its separator behind: "d MMMM yyyy, dddd" is "d MMM yyyy, " by
    // now and loses the last comma and space here.
    static const QRegularExpression loose(QStringLiteral("^[\\s,]+|[\\s,]+$"));
    return format.remove(loose);
}

QString Assistants::connectedCaption(double connectedAt, const QLocale& locale) {
    return tr("Connected ") +
           locale.toString(dateFromMs(connectedAt).date(), monthDayYearFormat(locale));
}

void Assistants::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Restoring a minimised window is no new showing.
    if (!event->spontaneous())
        load();
}

void Assistants::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    // Off the screen the answer has nobody to show it to.
    ++m_loadToken;
    // The answer under way no longer matches the token and returns before it could clear this
    // flag, so it is cleared here.
    m_loadPending = false;
}

void Assistants::load() {
    const quint64 token = ++m_loadToken;
    // Compared again when the answer comes: a load sent at 2 is dropped if a disconnect has since
    // raised the count to 3.
    const quint64 disconnects = m_disconnects;
    // The service may read a list asked for now before it removes the assistant going away.
    const bool duringDisconnect = m_removing.has_value();
    m_loadPending = true;
    QPointer<Assistants> self(this);
    m_api.assistants([self, token, disconnects,
                      duringDisconnect](const ApiResult<QList<ConnectedAssistant>>& result) {
        // An outdated answer leaves m_loadPending alone, because by then the flag belongs to a
        // newer load or was cleared by hiding.
        if (!self || token != self->m_loadToken)
            return;
        self->m_loadPending = false;
        // Asked for before a disconnect ended: the list may still hold that assistant, and the
        // disconnect's own answer is the newer one.
        if (duringDisconnect || disconnects != self->m_disconnects)
            return;
        // A failed load shows nothing; the next showing asks again.
        self->setAssistants(result.ok() ? result.value() : QList<ConnectedAssistant>());
    });
}

void Assistants::copy() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(address());
    setCopied(true);
    // Each press schedules its own reset; the first one to run ends "Copied".
    QTimer::singleShot(m_timing.copiedMs, this, [this] { setCopied(false); });
}

void Assistants::setCopied(bool copied) {
    m_copied = copied;
    m_copy->setTitle(copied ? tr("Copied") : tr("Copy"));
    m_copy->setIcon(copied ? Lucide::check : Lucide::copy, 13, copied ? 2.25 : 2);
}

// One disconnect runs at a time; a second press is ignored until the first is answered.
void Assistants::disconnectAssistant(const QString& clientId) {
    if (m_removing)
        return;
    m_removing = clientId;
    ++m_disconnects;
    updateButtons();
    QPointer<Assistants> self(this);
    m_api.disconnectAssistant(clientId, [self](const ApiResult<QList<ConnectedAssistant>>& result) {
        if (!self)
            return;
        // Cleared before either branch, since both end in updateButtons, which would otherwise
        // keep the buttons disabled.
        self->m_removing.reset();
        // A failure leaves the list as it was, with no message.
        if (result.ok())
            self->setAssistants(result.value());
        else
            self->updateButtons();
    });
}

void Assistants::setAssistants(const QList<ConnectedAssistant>& assistants) {
    // An unchanged list keeps its rows, but the buttons still need refreshing, as a disconnect may
    // just have ended.
    if (assistants == m_assistants) {
        updateButtons();
        return;
    }
    m_assistants = assistants;
    for (PanelRow* row : std::as_const(m_rows)) {
        // deleteLater waits for the event loop, so the old rows are hidden now to keep them from
        // showing beside the new ones.
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    m_disconnectButtons.clear();
    for (const ConnectedAssistant& assistant : assistants) {
        PanelButton::Fields fields;
        fields.title = tr("Disconnect");
        fields.small = true;
        const QString clientId = assistant.clientId;
        fields.action = [this, clientId] { disconnectAssistant(clientId); };
        auto* button = new PanelButton(fields);
        // Lets updateButtons find the button that belongs to m_removing.
        button->setProperty("clientId", clientId);
        // m_rows is still empty only for the first row, which is how that row is told apart.
        auto* row = new PanelRow(assistant.name, connectedCaption(assistant.connectedAt),
                                 m_rows.isEmpty(), button, m_list);
        m_listLayout->addWidget(row);
        m_rows.append(row);
        m_disconnectButtons.append(button);
    }
    m_list->setVisible(!m_rows.isEmpty());
    updateButtons();
}

void Assistants::updateButtons() {
    for (PanelButton* button : std::as_const(m_disconnectButtons)) {
        // The test of m_removing comes first, so an empty optional is never dereferenced. Only the
        // pressed button turns busy, while the next line disables them all.
        button->setBusy(m_removing && button->property("clientId").toString() == *m_removing);
        button->setEnabled(!m_removing);
    }
}

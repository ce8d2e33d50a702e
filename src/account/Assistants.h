#pragma once

#include <account/ConnectedAssistant.h>

#include <QList>
#include <QLocale>
#include <QWidget>

#include <optional>

class Api;
class ConnectorAddress;
class PanelButton;
class PanelRow;
class QVBoxLayout;

// The AI-assistants section of the signed-in account panel: the service's connector address
// with a button that copies it, what a connected assistant can do, and the assistants
// connected to the account, each with a button that disconnects it. The list is asked for
// each time the section is shown and kept nowhere.
class Assistants : public QWidget {
    Q_OBJECT
public:
    struct Timing {
        // How long the copy button says "Copied", in ms.
        int copiedMs = 1'800;
    };

    explicit Assistants(Api& api, QWidget* parent = nullptr);
    Assistants(Api& api, const Timing& timing, QWidget* parent = nullptr);

    // Takes effect from the next copy.
    void setTiming(const Timing& timing) { m_timing = timing; }

    // The service's MCP endpoint: its origin followed by "/mcp".
    QString address() const;

    bool copied() const { return m_copied; }
    const QList<ConnectedAssistant>& assistants() const { return m_assistants; }
    // The assistant being disconnected, if any.
    const std::optional<QString>& removing() const { return m_removing; }
    // A list has been asked for and its answer has not come yet.
    bool loading() const { return m_loadPending; }

    ConnectorAddress* addressView() const { return m_address; }
    PanelButton* copyButton() const { return m_copy; }
    QList<PanelRow*> rows() const { return m_rows; }

    // "Connected " and the date of `connectedAt` (ms since 1970) with month, day and year.
    static QString connectedCaption(double connectedAt, const QLocale& locale = QLocale());
    // The locale's date with an abbreviated month, the day and the year, and no weekday.
    static QString monthDayYearFormat(const QLocale& locale);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void load();
    void copy();
    void disconnectAssistant(const QString& clientId);
    void setCopied(bool copied);
    void setAssistants(const QList<ConnectedAssistant>& assistants);
    void updateButtons();

    Api& m_api;
    Timing m_timing;
    bool m_copied = false;
    QList<ConnectedAssistant> m_assistants;
    std::optional<QString> m_removing;

    // Raised by every load and by leaving the screen: an answer to an earlier load is dropped.
    quint64 m_loadToken = 0;
    bool m_loadPending = false;
    // Raised by every disconnect: a list asked for before it may still hold that assistant.
    quint64 m_disconnects = 0;

    ConnectorAddress* m_address;
    PanelButton* m_copy;
    QWidget* m_list;
    QVBoxLayout* m_listLayout;
    QList<PanelRow*> m_rows;
    QList<PanelButton*> m_disconnectButtons;
};

#pragma once

#include <account/Account.h>

#include <QDateTime>
#include <QLocale>
#include <QWidget>

#include <optional>

class Assistants;
class AuthForm;
class PanelText;
class QHBoxLayout;
class QVBoxLayout;
class StatusDot;

// The content of the side panel's account view, which follows the account: a checking line
// while the start-up session check runs, the sign-in form while nobody is signed in, and for a
// signed-in user who they are, how the sync stands and the AI-assistants section. Signing out
// is the sidebar footer's business; the form comes back, fresh, when the user is gone.
class AccountPanel : public QWidget {
    Q_OBJECT
public:
    enum class Content { Checking, Form, SignedIn };

    // What the signed-in content shows of a user.
    struct Names {
        QString display; // the name, or the e-mail when there is no name
        QString email;   // shown under the name; empty when the display line is the e-mail
        QString initial; // the avatar's letter(s)

        bool operator==(const Names&) const = default;
    };

    // The sync row for one status: which dot, what it says, and the time after it.
    struct SyncLine {
        enum class Dot { Steady, Pulsing, Failed };
        Dot dot;
        QString label;
        QString caption; // empty when none
        QString time;    // empty when none

        bool operator==(const SyncLine&) const = default;
    };

    explicit AccountPanel(Account& account, QWidget* parent = nullptr);

    static Content contentFor(bool sessionReady, bool signedIn);
    static Names names(const AccountUser& user);
    static SyncLine syncLine(Account::SyncStatus status,
                             const std::optional<QDateTime>& lastSynced);
    // Hour and minute in the user's 12- or 24-hour style.
    static QString time(const QDateTime& at, const QLocale& locale = QLocale());
    static QString hourMinuteFormat(const QLocale& locale);

    Content content() const { return m_content; }
    // The pieces on show, for the content that has them.
    AuthForm* form() const { return m_form; }
    Assistants* assistants() const { return m_assistants; }
    StatusDot* dot() const { return m_dot; }

private:
    void refresh();
    void refreshSync();
    QWidget* buildChecking();
    QWidget* buildSignedIn(const AccountUser& user);

    Account& m_account;
    QVBoxLayout* m_column;
    QWidget* m_body = nullptr;
    Content m_content = Content::Checking;
    std::optional<AccountUser> m_shownUser;

    // Pieces of the content on show; null when it has none.
    AuthForm* m_form = nullptr;
    Assistants* m_assistants = nullptr;
    StatusDot* m_dot = nullptr;
    std::optional<SyncLine::Dot> m_dotKind;
    QHBoxLayout* m_dotBox = nullptr;
    PanelText* m_syncLabel = nullptr;
    PanelText* m_syncCaption = nullptr;
    PanelText* m_syncTime = nullptr;
};

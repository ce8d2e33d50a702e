#pragma once

#include <QWidget>

#include <optional>

class Account;
class PanelButton;
class PanelField;
class PanelText;
class Pressable;
class Reveal;

// The form that creates an account or signs in to the service. It opens in create-account
// mode; the link under the button switches modes. It checks the address and the password
// length itself, then asks the account, and shows the service's message when that fails.
// The password lives only in its field: it is cleared once a request has succeeded, never
// copied anywhere else, and never written to any log.
class AuthForm : public QWidget {
    Q_OBJECT
public:
    static const QString defaultIntro;

    explicit AuthForm(Account& account, const QString& intro = defaultIntro,
                      QWidget* parent = nullptr);

    bool signingUp() const { return m_signUp; }
    bool loading() const { return m_loading; }
    const std::optional<QString>& error() const { return m_error; }

    PanelField* nameField() const { return m_name; }
    PanelField* emailField() const { return m_email; }
    PanelField* passwordField() const { return m_password; }
    PanelButton* button() const { return m_button; }
    Pressable* modeLink() const { return m_modeLink; }

    // The button's title for the mode and whether a request runs.
    static QString buttonTitle(bool loading, bool signUp);
    // What is wrong with the typed address and password before anything is sent, if anything.
    static std::optional<QString> problem(const QString& email, const QString& password);
    // The name an account gets when none was typed: the first non-empty piece of the address
    // between at signs.
    static QString nameFromEmail(const QString& email);

    // How long the Name field and the caption take to come and go when the mode changes.
    static constexpr double modeSeconds = 0.3;

private:
    void submit();
    void switchMode();
    void finished(const std::optional<QString>& error);
    // Shows the message (none hides it), tells a screen reader of it as an alert, and ties it
    // to `field`, the one at fault, as its description.
    void setError(const std::optional<QString>& error, bool animated, PanelField* field = nullptr);
    void setLoading(bool loading);

    Account& m_account;
    bool m_signUp = true;
    bool m_loading = false;
    std::optional<QString> m_error;

    PanelField* m_name;
    PanelField* m_email;
    PanelField* m_password;
    PanelButton* m_button;
    Pressable* m_modeLink;
    PanelText* m_errorText;
    QWidget* m_errorRow;
    // The pieces that come and go: the Name field, the password caption and the error row.
    Reveal* m_nameReveal;
    Reveal* m_captionReveal;
    Reveal* m_errorReveal;
};

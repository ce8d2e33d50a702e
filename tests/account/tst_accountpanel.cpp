/*
 * Tests the account panel of the sidebar, from its pure rules (which content shows, how names,
 * times and problems read) to whole sessions driven by mouse and keyboard. A Device supplies a
 * local test service with a real Api and Account on top; a Host shows the panel for that account
 * in a window. The session tests prepare the service first, then start the device, wait for the
 * session, and build the Host, usually after that wait. Requests can be held, scripted to fail and
 * released, which lets a test look at the states in between. Animations are stepped by a FakeTime
 * where their position matters, while network effects are awaited with the QTRY macros.
 */
#include "TestService.h"

#include <support/AccessEvents.h>
#include <support/AccessTree.h>

#include <account/Account.h>
#include <account/AccountPanel.h>
#include <account/Api.h>
#include <account/Assistants.h>
#include <account/AuthForm.h>
#include <account/ConnectorAddress.h>
#include <account/StatusDot.h>
#include <core/PomodoroStore.h>
#include <core/Time.h>
#include <core/UserDefaults.h>
#include <design/Accent.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/kit/PanelButton.h>
#include <design/kit/PanelField.h>
#include <design/kit/PanelRow.h>
#include <design/kit/PanelText.h>

#include <design/FakeTime.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// The data tables below use these types as columns. QTest keeps column values in the meta-type
// system, so each type has to be known to it.
Q_DECLARE_METATYPE(Account::SyncStatus)
Q_DECLARE_METATYPE(AccountPanel::Content)
Q_DECLARE_METATYPE(AccountPanel::SyncLine::Dot)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The user each Device registers with its service. A test that signs in with other data gets the
// service's refusal.
const QString kEmail = QStringLiteral("ada@example.com");
// Thirteen characters, so it passes the form's minimum of eight and reaches the service.
const QString kPassword = QStringLiteral("correct horse");
// Listing and disconnecting both use this route and differ by method, so a hold or a script for it
// doesn't tell them apart; release("GET") and release("DELETE") do.
const QString kAssistantRoute = QStringLiteral("/api/app/assistants");

// A computer on a local test service: store, defaults, cookie jar and account.
struct Device {
    // Declared first and so destroyed last: the directory is removed after the objects whose files
    // are in it.
    QTemporaryDir dir;
    TestService service;
    PomodoroStore store{QString()};
    std::unique_ptr<UserDefaults> defaults;
    // Null until start(), like the account. ready() and synced() dereference the account, so they
    // may be called only after start().
    std::unique_ptr<Api> api;
    std::unique_ptr<Account> account;
    // Why the address the client would use is refused, if it is.
    std::optional<QString> refusal;

    // Registers the user but makes no client yet. Between here and start() a test can hold routes,
    // script answers, fill in the user's data or set a refusal, and the client's first requests
    // will already meet them.
    Device() {
        service.addUser(QStringLiteral("Ada Lovelace"), kEmail, kPassword);
        defaults = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("defaults.json")));
    }
    // The account is built on the api, so it goes first. Both go while the store, the defaults and
    // the service they were given still exist.
    ~Device() {
        account.reset();
        api.reset();
    }
    QString jarPath() const { return dir.filePath(QStringLiteral("session.json")); }

    // Starts the account; with `signedIn` the jar already holds a session of the user.
    void start(bool signedIn = false) {
        if (signedIn) {
            // The file is local to this block, so it is flushed and closed before the Api below is
            // given its path.
            QFile file(jarPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QString cookie = QString::fromUtf8(TestService::cookieName);
            // The jar holds the origin and an object from cookie name to value. The origin is the
            // same one the Api is given below, and the value is a session the service itself
            // issued for the user.
            file.write(
                QJsonDocument(QJsonObject{{"origin", service.origin()},
                                          {"cookies",
                                           QJsonObject{{cookie, QString::fromUtf8(
                                                                    service.sessionFor(kEmail))}}}})
                    .toJson());
        }
        api = std::make_unique<Api>(QUrl(service.origin()), jarPath());
        api->setTimeouts(5'000, 10'000);
        // Set before the account exists, so the refusal already covers what the account would send
        // when it starts.
        if (refusal)
            api->refuse(*refusal);
        account = std::make_unique<Account>(store, *api, *defaults);
        account->setTiming({200, 60'000, 10'000});
    }
    // Runs the event loop for up to ten seconds until the session check is settled, whether or not
    // a user is signed in. False means it timed out, so callers wrap it in QVERIFY.
    bool ready() {
        return QTest::qWaitFor([&] { return account->sessionReady(); }, 10'000);
    }
    // Waits for the Synced status and returns at once if that is already the status. After a local
    // change it proves something only if the status was a different one before.
    bool synced() {
        return QTest::qWaitFor([&] { return account->status() == Account::SyncStatus::Synced; },
                               10'000);
    }
};

// The panel on the side-panel surface at the width the sidebar gives it, with an accent.
struct Host {
    // Owns the panel through its layout. Tests declare the Host after the Device, so the window
    // and panel are gone before the account they refer to.
    QWidget window;
    AccountPanel* panel;

    explicit Host(Account& account) {
        // The width is the sidebar's less 64, as a whole number of pixels; the fixed height leaves
        // room below the panel.
        window.resize(int(Theme::sidebarWidth) - 64, 620);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, toQColor(Theme::panel));
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        // Created without a parent; adding it to the column makes the window its parent, and the
        // window deletes it.
        panel = new AccountPanel(account);
        column->addWidget(panel);
        // Takes up the spare height, so the panel stays at the top and isn't stretched to the
        // window's 620.
        column->addStretch(1);
        // Set on the window rather than on the panel. The dot's colour is later compared with this
        // value, so the accent has to reach the widgets inside.
        setAccent(&window, defaultAccent);
        window.show();
        // A window that doesn't get exposed leaves a warning in the log and the test goes on.
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("panel not exposed");
    }

    AuthForm* form() const { return panel->form(); }
    // Finds a text by object name. A text that is missing or hidden gives an empty string, so a
    // comparison fails or keeps being retried instead of following a null pointer. Visibility is
    // judged relative to the panel, so it doesn't depend on the window being on screen.
    QString text(const char* name) const {
        const auto* text = panel->findChild<PanelText*>(QLatin1String(name));
        return text && text->isVisibleTo(panel) ? text->text() : QString();
    }

    // Saved at both pixel densities for review.
    void shoot(const QString& name) {
        QDir().mkpath(QStringLiteral("screenshots"));
        for (const double dpr : {1.0, 2.0}) {
            // The image has the window's size times the ratio: 620 points of height become 1240
            // pixels at 2.0. With the ratio set on the image, painting still uses the window's own
            // coordinates.
            QImage image(window.size() * dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            // A new QImage has uninitialised pixels, so it is filled before anything is painted on
            // it.
            image.fill(toQColor(Theme::panel));
            window.render(&image);
            QVERIFY(image.save(
                QStringLiteral("screenshots/account-%1@%2x.png").arg(name).arg(int(dpr))));
        }
    }
};

// Replaces what the field holds. The text goes in as single key events, so it passes through the
// same input handling as a user's typing.
void type(PanelField* field, const QString& text) {
    field->lineEdit()->clear();
    QTest::keyClicks(field->lineEdit(), text);
}

// The events are delivered before the call returns, so a direct effect can be checked on the next
// line. What depends on the network has to be waited for.
void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Switches the form to its other mode and lets the Name field and the caption finish moving.
void switchMode(AuthForm* form, FakeTime& time) {
    // signingUp() changes with the click, while the Name field stays visible until it has moved
    // out. The comparison below therefore holds in sign-in mode only once the movement has ended.
    click(form->modeLink());
    time.advance(AuthForm::modeSeconds);
    QTRY_COMPARE(form->nameField()->isVisibleTo(form), form->signingUp());
}

// The cast is unchecked, so it may be used only on rows whose trailing widget is a PanelButton,
// such as the rows of the assistants list.
PanelButton* disconnectButton(const PanelRow* row) {
    return static_cast<PanelButton*>(row->trailing());
}

} // namespace

// QTest runs each private slot as a test and feeds it the rows of the slot with the same name plus
// _data. Each test that needs a service makes its own Device, so accounts and files don't carry
// over; the clipboard and the screenshots folder are shared.
class AccountPanelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- Rules -------------------------------------------------------------------------

    void contentFor_data() {
        QTest::addColumn<bool>("ready");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<AccountPanel::Content>("content");
        using C = AccountPanel::Content;
        QTest::newRow("checking") << false << false << C::Checking;
        // Readiness is decided first: a user known before the check has finished still doesn't
        // show as signed in.
        QTest::newRow("checking with a user already known") << false << true << C::Checking;
        QTest::newRow("signed out") << true << false << C::Form;
        QTest::newRow("signed in") << true << true << C::SignedIn;
    }
    void contentFor() {
        QFETCH(bool, ready);
        QFETCH(bool, signedIn);
        // Compares with the column of that name in the current row, so the expected value needs no
        // QFETCH of its own.
        QTEST(AccountPanel::contentFor(ready, signedIn), "content");
    }

    // The name is trimmed and shown with the e-mail beneath it. If nothing is left, the e-mail
    // moves up to be the display name and the second line is empty, so the address isn't shown
    // twice. The initial is the first visible character of the display name in upper case.
    void names_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("shownEmail");
        QTest::addColumn<QString>("initial");
        const QString e = QStringLiteral("bo@example.com");
        QTest::newRow("plain") << "ada lovelace" << e << "ada lovelace" << e << "A";
        QTest::newRow("padded with blanks and tabs") << " \tAda \t" << e << "Ada" << e << "A";
        // Upper-casing can lengthen the text: ß becomes SS, so the initial may be more than one
        // letter.
        QTest::newRow("sharp s") << "ßophie" << e << "ßophie" << e << "SS";
        QTest::newRow("empty name: the e-mail") << "" << e << e << ""
                                                << "B";
        QTest::newRow("blank name: the e-mail") << "   " << e << e << ""
                                                << "B";
        QTest::newRow("nothing at all") << ""
                                        << ""
                                        << ""
                                        << ""
                                        << "";
        // Trimming works on the two ends only; a line break inside the name stays.
        QTest::newRow("line break kept") << "Ada\nL" << e << "Ada\nL" << e << "A";
        // The accent is a combining mark after a plain e. Taking one code point would give a bare
        // E, so the initial has to keep both.
        QTest::newRow("accent on its own code point")
            << QStringLiteral("e\u0301mile") << e << QStringLiteral("e\u0301mile") << e
            << QStringLiteral("E\u0301");
        // Three emoji held together by joiners are one visible character. Cutting by code unit or
        // code point would show a fragment or a single person.
        QTest::newRow("emoji family") << QStringLiteral("👩‍👩‍👧 home") << e
                                      << QStringLiteral("👩‍👩‍👧 home") << e
                                      << QStringLiteral("👩‍👩‍👧");
    }
    void names() {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, display);
        QFETCH(QString, shownEmail);
        QFETCH(QString, initial);
        const auto names = AccountPanel::names({QStringLiteral("u1"), name, email});
        QCOMPARE(names.display, display);
        QCOMPARE(names.email, shownEmail);
        QCOMPARE(names.initial, initial);
    }

    // Idle reads the same as Synced, and the caption appears only for a failure. The time depends
    // on whether a push has ever succeeded: without one it is empty, in a settled state it stands
    // alone as "15:07", and while syncing or after a failure it reads "Last synced 15:07", because
    // the label then speaks of something newer.
    void syncLine_data() {
        QTest::addColumn<Account::SyncStatus>("status");
        QTest::addColumn<bool>("pushed");
        QTest::addColumn<AccountPanel::SyncLine::Dot>("dot");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("time");
        using S = Account::SyncStatus;
        using D = AccountPanel::SyncLine::Dot;
        const QString retry = QStringLiteral("Retries on your next change.");
        QTest::newRow("idle") << S::Idle << false << D::Steady << "Synced"
                              << ""
                              << "";
        QTest::newRow("syncing, never pushed") << S::Syncing << false << D::Pulsing << "Syncing…"
                                               << ""
                                               << "";
        QTest::newRow("failed, never pushed")
            << S::Error << false << D::Failed << "Sync failed" << retry << "";
        QTest::newRow("synced") << S::Synced << true << D::Steady << "Synced"
                                << ""
                                << "15:07";
        QTest::newRow("idle after a push") << S::Idle << true << D::Steady << "Synced"
                                           << ""
                                           << "15:07";
        QTest::newRow("syncing again") << S::Syncing << true << D::Pulsing << "Syncing…"
                                       << ""
                                       << "Last synced 15:07";
        QTest::newRow("failed after a push")
            << S::Error << true << D::Failed << "Sync failed" << retry << "Last synced 15:07";
    }
    void syncLine() {
        QFETCH(Account::SyncStatus, status);
        QFETCH(bool, pushed);
        // The 42 seconds are there to be dropped: the expected text is 15:07, and rounding would
        // give 15:08.
        const QDateTime at(QDate(2025, 3, 4), QTime(15, 7, 42));
        const auto line = AccountPanel::syncLine(status, pushed ? std::optional(at) : std::nullopt);
        QTEST(line.dot, "dot");
        QTEST(line.label, "label");
        QTEST(line.caption, "caption");
        QTEST(line.time, "time");
    }

    void localeFormats() {
        const QDateTime at(QDate(2025, 1, 5), QTime(15, 7));
        QCOMPARE(AccountPanel::time(at, QLocale(QStringLiteral("en_US"))),
                 QStringLiteral("3:07 PM"));
        QCOMPARE(AccountPanel::time(at, QLocale(QStringLiteral("de_DE"))), QStringLiteral("15:07"));
        QCOMPARE(AccountPanel::time(at, QLocale::c()), QStringLiteral("15:07"));
        // Built from a local date and time, so turning it back into local time gives 5 January
        // whatever zone the test runs in.
        const double ms = double(at.toMSecsSinceEpoch());
        QCOMPARE(Assistants::connectedCaption(ms, QLocale(QStringLiteral("en_US"))),
                 QStringLiteral("Connected Jan 5, 2025"));
        QCOMPARE(Assistants::connectedCaption(ms, QLocale(QStringLiteral("de_DE"))),
                 QStringLiteral("Connected 5. Jan. 2025"));
        QCOMPARE(Assistants::connectedCaption(ms, QLocale(QStringLiteral("ja_JP"))),
                 QStringLiteral("Connected 2025年1月5日"));
    }

    // The address is checked first and needs an at sign, not a dot: "a@b" is enough. Then the
    // password needs eight characters as a reader counts them. One problem is reported at a time.
    void problems_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<std::optional<QString>>("problem");
        const auto address = std::optional(QStringLiteral("Enter your email address."));
        const auto tooShort = std::optional(QStringLiteral("Use at least 8 characters."));
        const std::optional<QString> none;
        QTest::newRow("fine") << "a@b"
                              << "12345678" << none;
        QTest::newRow("no at sign") << "ada.example.com"
                                    << "12345678" << address;
        QTest::newRow("blank") << " \t "
                               << "12345678" << address;
        // Both inputs are wrong here, and the address is the one that is told.
        QTest::newRow("address checked first") << "ada"
                                               << "1" << address;
        QTest::newRow("seven characters") << "a@b"
                                          << "1234567" << tooShort;
        // The password isn't trimmed, so blanks count towards its length.
        QTest::newRow("eight blanks count") << "a@b"
                                            << "        " << none;
        // Four faces, a family, a flag and two more faces make eight visible characters, although
        // the family and the flag consist of several code points each.
        QTest::newRow("eight emoji")
            << "a@b" << QStringLiteral("😀😀😀😀👩‍👩‍👧🇩🇪😀😀")
            << none;
        // Each face takes two UTF-16 units, so QString::size() would say 14 and let this pass.
        // Counted as characters there are 7, which is too short.
        QTest::newRow("seven emoji, fourteen code units")
            << "a@b" << QStringLiteral("😀😀😀😀😀😀😀") << tooShort;
    }
    void problems() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QTEST(AuthForm::problem(email, password), "problem");
    }

    // The name is the first non-empty part between at signs. "@@ada@x" skips two empty parts and
    // gives "ada"; "@@" has no such part and gives an empty name.
    void nameFromEmail_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("name");
        QTest::newRow("before the at sign") << "ada@example.com"
                                            << "ada";
        QTest::newRow("leading at sign") << "@example.com"
                                         << "example.com";
        QTest::newRow("doubled at signs") << "@@ada@x"
                                          << "ada";
        QTest::newRow("only at signs") << "@@"
                                       << "";
    }
    void nameFromEmail() {
        QFETCH(QString, email);
        QTEST(AuthForm::nameFromEmail(email), "name");
    }

    // ---- The three states ---------------------------------------------------------------

    void checkingThenForm() {
        Device device;
        // Held before the start, so the session check that start() sets off gets no answer and the
        // panel has to stay in its checking state.
        device.service.hold(QStringLiteral("/api/auth/get-session"));
        device.start(true);
        Host host(*device.account);
        QCOMPARE(host.panel->content(), AccountPanel::Content::Checking);
        QVERIFY(host.panel->findChild<PanelText*>()->text() ==
                QStringLiteral("Checking your account"));
        host.shoot(QStringLiteral("checking"));

        // The service no longer knows the session.
        device.service.expireSessions();
        device.service.release();
        QVERIFY(device.ready());
        QCOMPARE(host.panel->content(), AccountPanel::Content::Form);
        // A new form opens in sign-up mode; the tests that need sign-in switch it first.
        QVERIFY(host.form()->signingUp());
    }

    void signUpFromTheForm() {
        Device device;
        device.start();
        QVERIFY(device.ready());
        Host host(*device.account);
        AuthForm* form = host.form();
        QVERIFY(form);
        QCOMPARE(form->button()->fields().title, QStringLiteral("Create account"));

        // A blank name takes the address's part before the at sign; blanks around the address
        // go.
        type(form->nameField(), QStringLiteral("  \t"));
        type(form->emailField(), QStringLiteral(" grace@example.com\t"));
        type(form->passwordField(), QStringLiteral("hopper-1906"));
        click(form->button());
        // The click only sends the request; the content changes when the answer has come in
        // through the event loop.
        QTRY_COMPARE(host.panel->content(), AccountPanel::Content::SignedIn);
        QVERIFY(device.synced());
        // Looking the user up by the bare address also checks that the blanks typed around it
        // weren't sent as part of it.
        const TestService::User& user = device.service.users[QStringLiteral("grace@example.com")];
        QCOMPARE(user.name, QStringLiteral("grace"));
        QCOMPARE(user.password, QStringLiteral("hopper-1906"));

        QTRY_COMPARE(host.text("syncState"), QStringLiteral("Synced"));
        // Reading through the optional relies on synced() above: after a successful sync there is
        // a time in it.
        QCOMPARE(host.text("syncTime"), AccountPanel::time(*device.account->lastSyncedAt()));
        QCOMPARE(host.text("displayName"), QStringLiteral("grace"));
        QCOMPARE(host.text("email"), QStringLiteral("grace@example.com"));
        QVERIFY(host.panel->dot()->glows());
        QVERIFY(!host.panel->dot()->pulses());
        QCOMPARE(host.panel->dot()->colour(), defaultAccent);

        // The password is in no file the program keeps.
        for (const QString& name : QDir(device.dir.path()).entryList(QDir::Files)) {
            QFile file(device.dir.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains("hopper-1906"), qPrintable(name));
        }
    }

    void wrongPasswordShowsTheServiceMessage() {
        // Declared before the widgets, so the fake clock is in place when they are built and
        // outlives them.
        FakeTime time;
        Device device;
        device.start();
        QVERIFY(device.ready());
        Host host(*device.account);
        AuthForm* form = host.form();
        switchMode(form, time);
        QVERIFY(!form->signingUp());
        QCOMPARE(form->button()->fields().title, QStringLiteral("Sign in"));
        type(form->emailField(), kEmail);
        // Fourteen characters, long enough for the form's own check, so the rejection has to come
        // from the service.
        type(form->passwordField(), QStringLiteral("wrong password"));
        // Return in the password field submits like the button.
        QTest::keyClick(form->passwordField()->lineEdit(), Qt::Key_Return);
        QTRY_VERIFY(form->error().has_value());
        // Shown as the service wrote it.
        QCOMPARE(*form->error(), QStringLiteral("Invalid email or password"));
        QCOMPARE(form->findChild<PanelText*>(QStringLiteral("error"))->text(), *form->error());
        // After a refusal the form is ready for another try: the button works again and neither
        // field has lost its text.
        QVERIFY(!form->loading());
        QVERIFY(form->button()->isEnabled());
        QCOMPARE(form->emailField()->text(), kEmail);
        QCOMPARE(form->passwordField()->text(), QStringLiteral("wrong password"));
        QVERIFY(!device.account->signedIn());
        host.shoot(QStringLiteral("form-sign-in-error"));

        // Switching modes clears the message; the fields keep their text.
        click(form->modeLink());
        QVERIFY(form->signingUp());
        QVERIFY(!form->error());
        QCOMPARE(form->emailField()->text(), kEmail);
    }

    void invalidInputSendsNothing() {
        Device device;
        device.start();
        QVERIFY(device.ready());
        Host host(*device.account);
        AuthForm* form = host.form();
        // A new form signs up, so the first pass needs no click and the second switches once. Each
        // pass makes one field wrong at a time, so it is clear which check stopped the submit.
        for (const bool signUp : {true, false}) {
            if (form->signingUp() != signUp)
                click(form->modeLink());
            type(form->emailField(), QStringLiteral("ada.example.com"));
            type(form->passwordField(), QStringLiteral("long enough"));
            QTest::keyClick(form->emailField()->lineEdit(), Qt::Key_Return);
            QCOMPARE(form->error(), std::optional(QStringLiteral("Enter your email address.")));
            type(form->emailField(), kEmail);
            type(form->passwordField(), QStringLiteral("short"));
            click(form->button());
            QCOMPARE(form->error(), std::optional(QStringLiteral("Use at least 8 characters.")));
        }
        // With neither route called, both mistakes were caught in the form before anything left
        // the program.
        QVERIFY(device.service.requestsTo(QStringLiteral("/api/auth/sign-up/email")).isEmpty());
        QVERIFY(device.service.requestsTo(QStringLiteral("/api/auth/sign-in/email")).isEmpty());
    }

    // A mistake reaches a screen reader: the message shows as a notification at every try, and
    // the field at fault carries it as its description until the next try.
    void mistakesAreTold() {
        Device device;
        device.start();
        QVERIFY(device.ready());
        Host host(*device.account);
        AuthForm* form = host.form();
        // The message a field describes itself with; with none it falls back on its prompt.
        const auto description = [](PanelField* field) {
            return field->error().isEmpty()
                       ? QString()
                       : QAccessible::queryAccessibleInterface(field->lineEdit())
                             ->text(QAccessible::Description);
        };
        const auto shown = [&](const AccessEvents& heard, const QString& message) {
            int count = 0;
            // The role is asked only of events whose type and name already match, because the
            // other conditions come first. The objects of matching events must still exist when
            // the count is made.
            for (const AccessEvents::Event& e : heard.events)
                if (e.type == QAccessible::ObjectShow && e.name == message &&
                    QAccessible::queryAccessibleInterface(e.object)->role() ==
                        QAccessible::Notification)
                    ++count;
            return count;
        };
        const QString address = QStringLiteral("Enter your email address.");
        const QString tooShort = QStringLiteral("Use at least 8 characters.");
        // Listens from before the first mistake and keeps what it hears until the test ends, so
        // the counts below add up across tries.
        AccessEvents heard;
        type(form->emailField(), QStringLiteral("ada.example.com"));
        type(form->passwordField(), QStringLiteral("long enough"));
        QTest::keyClick(form->emailField()->lineEdit(), Qt::Key_Return);
        QCOMPARE(shown(heard, address), 1);
        QCOMPARE(description(form->emailField()), address);
        QCOMPARE(description(form->passwordField()), QString());
        // The message is also found once in the accessibility tree, so a reader that walks the
        // form later comes upon it too.
        QCOMPARE(accessFind(accessTree(form), QAccessible::Notification, address).size(), 1);
        // The same mistake with the same text. The count has to rise to 2; a message that was
        // merely left standing would be silent the second time.
        QTest::keyClick(form->emailField()->lineEdit(), Qt::Key_Return);
        QCOMPARE(shown(heard, address), 2);

        type(form->emailField(), kEmail);
        type(form->passwordField(), QStringLiteral("short"));
        QTest::keyClick(form->passwordField()->lineEdit(), Qt::Key_Return);
        QCOMPARE(shown(heard, tooShort), 1);
        // The address is now in order, so the e-mail field has lost its description and the
        // password field has gained one.
        QCOMPARE(description(form->emailField()), QString());
        QCOMPARE(description(form->passwordField()), tooShort);

        // The service's answer is told too; it belongs to no one field.
        type(form->passwordField(), QStringLiteral("wrong password"));
        // The form was still signing up. In sign-in mode the registered address with a wrong
        // password is turned down by the service; the fields keep their text through the switch.
        click(form->modeLink());
        QTest::keyClick(form->passwordField()->lineEdit(), Qt::Key_Return);
        QTRY_VERIFY(form->error().has_value());
        QCOMPARE(shown(heard, *form->error()), 1);
        QCOMPARE(description(form->passwordField()), QString());
    }

    // "apiBase" names an address the program refuses: the form says so before anything is
    // typed, and the e-mail and password go nowhere, in either mode.
    void refusedAddressIsToldAndNothingSent() {
        Device device;
        // The refusal text comes from the program's own rule for a plain http address on another
        // host. The Api itself is still built on the test service, so a request that slipped
        // through would be recorded there.
        device.refusal = Api::refusedBase(QStringLiteral("http://sync.example.org"));
        QVERIFY(device.refusal);
        device.start();
        // The session becomes ready without asking the service, as the empty request list at the
        // end shows.
        QVERIFY(device.ready());
        Host host(*device.account);
        AuthForm* form = host.form();
        QCOMPARE(form->error(), device.refusal);
        QCOMPARE(form->findChild<PanelText*>(QStringLiteral("error"))->text(), *device.refusal);
        for (const bool signUp : {true, false}) {
            if (form->signingUp() != signUp)
                click(form->modeLink());
            // An ordinary error is cleared by switching modes; this one stays, because it isn't
            // about what was typed.
            QCOMPARE(form->error(), device.refusal);
            // Address and password are both valid, so nothing but the refusal can stop this
            // submit.
            type(form->emailField(), kEmail);
            type(form->passwordField(), kPassword);
            click(form->button());
            QCOMPARE(form->error(), device.refusal);
            QVERIFY(!form->loading());
        }
        QVERIFY(!device.account->signedIn());
        QVERIFY(device.service.requests.isEmpty());
    }

    void doubleSubmitSendsOneRequest() {
        FakeTime time;
        Device device;
        device.start();
        QVERIFY(device.ready());
        Host host(*device.account);
        AuthForm* form = host.form();
        switchMode(form, time);
        type(form->emailField(), kEmail);
        type(form->passwordField(), kPassword);
        // Holding the answer keeps the form loading, so the later attempts arrive while the first
        // is still under way.
        device.service.hold(QStringLiteral("/api/auth/sign-in/email"));
        // A double click, a further click and Return are all tried against the same submit.
        QTest::mouseDClick(form->button(), Qt::LeftButton, {}, form->button()->rect().center());
        click(form->button());
        QTest::keyClick(form->passwordField()->lineEdit(), Qt::Key_Return);
        QVERIFY(form->loading());
        QVERIFY(!form->button()->isEnabled());
        QVERIFY(form->button()->fields().busy);
        QCOMPARE(form->button()->fields().title, QStringLiteral("Signing in"));
        // Loading starts with the click, but the request reaches the service only through the
        // event loop, so its arrival is waited for.
        QTRY_COMPARE(device.service.heldCount(), 1);
        host.shoot(QStringLiteral("form-signing-in"));

        device.service.release();
        QTRY_COMPARE(host.panel->content(), AccountPanel::Content::SignedIn);
        // Counted after the sign-in has gone through, when the loading state no longer hides
        // anything.
        QCOMPARE(device.service.requestsTo(QStringLiteral("/api/auth/sign-in/email")).size(), 1);
    }

    void passwordFieldHidesItsText() {
        Device device;
        device.start();
        QVERIFY(device.ready());
        Host host(*device.account);
        const QLineEdit* edit = host.form()->passwordField()->lineEdit();
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        const Qt::InputMethodHints needed =
            Qt::ImhSensitiveData | Qt::ImhHiddenText | Qt::ImhNoPredictiveText;
        // Masked with the needed hints, so the field may carry others without failing the test.
        QCOMPARE(edit->inputMethodHints() & needed, needed);
    }

    void modeSwitchMovesTheNameFieldAndCaption() {
        FakeTime time;
        Device device;
        device.start();
        QVERIFY(device.ready());
        Host host(*device.account);
        AuthForm* form = host.form();
        host.shoot(QStringLiteral("form-create"));
        // Taken in sign-up mode, as the mark for both the way out and the way back.
        const int buttonTop = form->button()->y();
        click(form->modeLink());
        QVERIFY(form->nameField()->isVisibleTo(form)); // on its way out
        time.advance(AuthForm::modeSeconds);
        QTRY_VERIFY(!form->nameField()->isVisibleTo(form));
        // The Name field, its spacing and the caption have gone from the column.
        QTRY_VERIFY(form->button()->y() < buttonTop - 34 - 8);
        // A screen reader hears the question and the action together, not just the words of the
        // link.
        QCOMPARE(form->modeLink()->accessibleName(),
                 QStringLiteral("Don't have an account? Sign up"));
        host.shoot(QStringLiteral("form-sign-in"));
        click(form->modeLink());
        time.advance(AuthForm::modeSeconds);
        // Exactly the old position, so a round trip leaves no leftover spacing behind.
        QTRY_COMPARE(form->button()->y(), buttonTop);
        QCOMPARE(form->modeLink()->accessibleName(),
                 QStringLiteral("Already have an account? Sign in"));
    }

    void signOutBringsBackAFreshForm() {
        Device device;
        device.start(true);
        QVERIFY(device.ready());
        QVERIFY(device.synced());
        Host host(*device.account);
        QCOMPARE(host.panel->content(), AccountPanel::Content::SignedIn);
        QCOMPARE(host.text("displayName"), QStringLiteral("Ada Lovelace"));

        bool out = false;
        // Signing out finishes later and reports through the callback, so the flag is waited for
        // before the panel is looked at.
        device.account->signOut([&] { out = true; });
        QTRY_VERIFY(out);
        QCOMPARE(host.panel->content(), AccountPanel::Content::Form);
        // Fetched after the sign-out, since the form belongs to the content that has just
        // appeared.
        AuthForm* form = host.form();
        QVERIFY(form->signingUp());
        QVERIFY(form->emailField()->text().isEmpty());
        QVERIFY(form->passwordField()->text().isEmpty());
        QVERIFY(!form->error());
    }

    // ---- Sync status --------------------------------------------------------------------

    void syncRowFollowsTheStatus() {
        FakeTime time;
        Device device;
        device.start(true);
        QVERIFY(device.ready());
        // The first sync is over before the hold below, so the push that gets held is the one the
        // new task causes.
        QVERIFY(device.synced());
        Host host(*device.account);
        // Read the time when it is compared: a push still settling may land in the next minute.
        const auto at = [&] { return AccountPanel::time(*device.account->lastSyncedAt()); };
        QVERIFY(!host.panel->dot()->pulses());
        host.shoot(QStringLiteral("signed-in-synced"));

        // The next push is held: the row says so and the dot pulses, a dot of its own.
        device.service.hold(QStringLiteral("sync:push"));
        device.store.addTask(QStringLiteral("Write the report"));
        QTRY_COMPARE(host.text("syncState"), QStringLiteral("Syncing…"));
        QCOMPARE(host.text("syncTime"), QStringLiteral("Last synced ") + at());
        StatusDot* pulsing = host.panel->dot();
        QTRY_VERIFY(pulsing->isVisible());
        QVERIFY(pulsing->pulses());
        QVERIFY(!pulsing->glows());
        // One pulse lasts two seconds: full opacity at the start, half after one second and full
        // again after two. The tolerance of 0.01 allows for rounding.
        QCOMPARE(pulsing->opacity(), 1.0);
        time.advance(1);
        QVERIFY(qAbs(pulsing->opacity() - 0.5) < 0.01);
        time.advance(1);
        QVERIFY(qAbs(pulsing->opacity() - 1.0) < 0.01);
        // Half a second further on, the picture catches the dot between its two extremes.
        time.advance(0.5);
        host.shoot(QStringLiteral("signed-in-syncing"));

        // The push fails: the warning dot and the caption.
        QTRY_COMPARE(device.service.heldCount(), 1);
        device.service.script(QStringLiteral("sync:push"),
                              {500, {}, R"({"message":"Database down"})"});
        device.service.release();
        // Another change, so that there is again something to push once the held request is out of
        // the way.
        device.store.addTask(QStringLiteral("One more"));
        QTRY_COMPARE(host.text("syncState"), QStringLiteral("Sync failed"));
        QCOMPARE(host.text("syncCaption"), QStringLiteral("Retries on your next change."));
        QCOMPARE(host.text("syncTime"), QStringLiteral("Last synced ") + at());
        // A failed dot glows like a steady one but leaves the accent for the warning colour.
        QCOMPARE(host.panel->dot()->colour(), Theme::warn);
        QVERIFY(host.panel->dot()->glows());
        host.shoot(QStringLiteral("signed-in-failed"));
    }

    void dotFollowsTheAccent() {
        Device device;
        device.start(true);
        QVERIFY(device.ready());
        QVERIFY(device.synced());
        Host host(*device.account);
        const RGBA breakAccent = RGBA::fromRgb(0x59CCA6);
        // The accent changes after the panel was built, and the dot has to have the new colour at
        // once: the comparison doesn't wait.
        setAccent(&host.window, breakAccent);
        QCOMPARE(host.panel->dot()->colour(), breakAccent);
    }

    void failedFirstMergeRetriesOnTheNextChange() {
        Device device;
        // Scripted before the start, so the very first pull is the one that fails. The script
        // serves a single request; the next pull gets a real answer.
        device.service.script(QStringLiteral("sync:pull"), {500, {}, R"({"message":"Busy"})"});
        device.start(true);
        QVERIFY(device.ready());
        Host host(*device.account);
        QTRY_COMPARE(host.text("syncState"), QStringLiteral("Sync failed"));
        QCOMPARE(host.text("syncCaption"), QStringLiteral("Retries on your next change."));

        // What the caption promises: the next change merges and pushes.
        device.store.addTask(QStringLiteral("Plan the week"));
        QVERIFY(device.synced());
        // One pull that failed and one that the new task brought about: a failed merge is
        // repeated, not skipped in favour of the push.
        QCOMPARE(device.service.requestsTo(QStringLiteral("sync:pull")).size(), 2);
        QTRY_COMPARE(host.text("syncState"), QStringLiteral("Synced"));
        // The task was added while the sync stood at failed, and it reaches the service once and
        // unchanged.
        const auto& tasks = device.service.users[kEmail].data.tasks;
        QCOMPARE(tasks.size(), 1);
        QCOMPARE(tasks.first().title, QStringLiteral("Plan the week"));
    }

    // ---- Assistants ---------------------------------------------------------------------

    void copyPutsTheWholeAddressOnTheClipboard() {
        Device device;
        device.start(true);
        QVERIFY(device.ready());
        Host host(*device.account);
        Assistants* assistants = host.panel->assistants();
        QVERIFY(assistants);
        // Shortens the time the button says Copied, so its return is seen soon. The checks right
        // after the click can't miss the state, because no event loop runs between them and no
        // timer can fire.
        assistants->setTiming({.copiedMs = 50});
        const QString address =
            QStringLiteral("http://127.0.0.1:%1/mcp").arg(device.service.port());
        QCOMPARE(assistants->address(), address);
        QCOMPARE(assistants->addressView()->address(), address);
        // No assistant connected: no list and no placeholder.
        QTRY_VERIFY(!assistants->loading());
        QVERIFY(assistants->rows().isEmpty());

        // Puts other text there first, so finding the address afterwards proves that this click
        // copied it.
        QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
        click(assistants->copyButton());
        QCOMPARE(QGuiApplication::clipboard()->text(), address);
        QVERIFY(assistants->copied());
        QCOMPARE(assistants->copyButton()->fields().title, QStringLiteral("Copied"));
        QVERIFY(assistants->copyButton()->fields().icon == Lucide::check);
        QTRY_VERIFY(!assistants->copied());
        QCOMPARE(assistants->copyButton()->fields().title, QStringLiteral("Copy"));
        QVERIFY(assistants->copyButton()->fields().icon == Lucide::copy);

        // Too narrow for the whole address: its middle gives way, both ends stay.
        ConnectorAddress narrow(
            QStringLiteral("https://larkspan.example.com:8443/a/long/path/mcp"));
        narrow.resize(150, 34);
        // Only the drawn text is shortened; address() keeps the whole one. The character looked
        // for is the single ellipsis, not three dots.
        const QString shown = narrow.shownText();
        QVERIFY(shown.contains(QChar(0x2026)));
        QVERIFY(shown.startsWith(QStringLiteral("https://")));
        QVERIFY(shown.endsWith(QStringLiteral("/mcp")));
        // The copy shortcut copies it whole.
        QTest::keyClick(&narrow, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), narrow.address());
    }

    void assistantsListAndDisconnect() {
        Device device;
        const double connectedAt =
            double(QDateTime(QDate(2025, 1, 5), QTime(12, 0)).toMSecsSinceEpoch());
        // Filled in before the start. The markup in the first name is there to be shown letter by
        // letter.
        device.service.users[kEmail].data.assistants = {
            {QStringLiteral("claude-1"), QStringLiteral("<b>Claude</b>"), connectedAt},
            {QStringLiteral("gpt+2"), QStringLiteral("ChatGPT"), connectedAt},
        };
        device.start(true);
        QVERIFY(device.ready());
        QVERIFY(device.synced());
        Host host(*device.account);
        Assistants* assistants = host.panel->assistants();
        QTRY_COMPARE(assistants->rows().size(), 2);
        const QList<PanelRow*> rows = assistants->rows();
        // Names from the service are text, never markup.
        QCOMPARE(rows[0]->labelText()->text(), QStringLiteral("<b>Claude</b>"));
        QCOMPARE(rows[0]->captionText()->text(), Assistants::connectedCaption(connectedAt));
        QVERIFY(rows[0]->isFirst());
        QVERIFY(!rows[1]->isFirst());
        host.shoot(QStringLiteral("signed-in-assistants"));

        // The section is shown anew: its list is asked for again and held, and so is the
        // disconnect that follows.
        device.service.hold(kAssistantRoute);
        device.service.hold(kAssistantRoute);
        assistants->hide();
        assistants->show();
        // The listing has to be at the service before the click, so that it is certainly the older
        // of the two requests.
        QTRY_COMPARE(device.service.heldCount(), 1);
        click(disconnectButton(rows[0]));
        QTRY_COMPARE(device.service.heldCount(), 2);
        QCOMPARE(assistants->removing(), std::optional(QStringLiteral("claude-1")));
        QVERIFY(disconnectButton(rows[0])->fields().busy);
        QVERIFY(!disconnectButton(rows[1])->fields().busy);
        // One removal at a time: the clicked row alone shows busy, but the buttons of both rows
        // are locked until it is done.
        for (PanelRow* row : rows)
            QVERIFY(!disconnectButton(row)->isEnabled());
        host.shoot(QStringLiteral("signed-in-disconnecting"));

        // Answered out of order on purpose: the disconnect first, while the older listing stays
        // held.
        device.service.release("DELETE");
        QTRY_VERIFY(!assistants->removing());
        // The rows are asked for again from here on, because the list copied earlier still
        // contains the removed one. The row that is left moves up and becomes the first.
        QCOMPARE(assistants->rows().size(), 1);
        QCOMPARE(assistants->rows()[0]->labelText()->text(), QStringLiteral("ChatGPT"));
        QVERIFY(assistants->rows()[0]->isFirst());
        QVERIFY(disconnectButton(assistants->rows()[0])->isEnabled());
        // The disconnect was the later request on this route, so it is the last one recorded. Its
        // query names the client that was clicked.
        QCOMPARE(device.service.requestsTo(kAssistantRoute)
                     .last()
                     .query.queryItemValue(QStringLiteral("clientId"), QUrl::FullyDecoded),
                 QStringLiteral("claude-1"));

        // The list asked for before the disconnect arrives last; it does not bring Claude back.
        device.service.release("GET");
        // Loading ends when the late listing has been dealt with. Without this wait the checks
        // below could pass before it had a chance to change anything.
        QTRY_VERIFY(!assistants->loading());
        QCOMPARE(assistants->assistants().size(), 1);
        QCOMPARE(assistants->assistants()[0].clientId, QStringLiteral("gpt+2"));
    }

    void unreachableListLooksEmpty() {
        Device device;
        device.service.users[kEmail].data.assistants = {
            {QStringLiteral("c"), QStringLiteral("Claude"), 0}};
        device.start(true);
        QVERIFY(device.ready());
        // Set before the Host exists, because showing the section is what asks for the list. It
        // answers one request, so the next showing gets the real list.
        device.service.script(kAssistantRoute, {500, {}, R"({"message":"Down"})"});
        Host host(*device.account);
        Assistants* assistants = host.panel->assistants();
        QTRY_VERIFY(!assistants->loading());
        // A failed listing leaves the same picture as a user with no assistants.
        QVERIFY(assistants->rows().isEmpty());
        // No message and no retry control: the next showing asks again.
        assistants->hide();
        assistants->show();
        QTRY_COMPARE(assistants->rows().size(), 1);
    }
};

// The test class has Q_OBJECT and is defined in a .cpp, so its generated moc code has to be
// included here, after the class.
QTEST_MAIN(AccountPanelTest)
#include "tst_accountpanel.moc"

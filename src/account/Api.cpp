/*
 * Turns every service operation into an HTTP request and its answer into an ApiResult. Assistant
 * and sync calls go through json(), which maps failures to an ApiError and decodes the body;
 * currentUser and signInOrUp use send() directly, because they read statuses and missing users in
 * their own way. The transport and these methods share one cookie jar, whose generation tells
 * whether the session changed while a large answer was being decoded. Signing in, signing up and
 * signing out announce that change to the jar before they send, so requests already under way
 * count as belonging to the old session.
 */
#include <account/Api.h>

#include <account/Offload.h>
#include <account/WireJson.h>

#include <core/ModelJson.h>
#include <core/PomodoroStore.h>
#include <core/UserDefaults.h>

#include <QHostAddress>
#include <QJsonObject>
#include <QTimer>

#ifndef LARKSPAN_SERVICE_URL
#define LARKSPAN_SERVICE_URL "https://larkspan.invalid"
#endif

const QString Api::builtInBase = QStringLiteral(LARKSPAN_SERVICE_URL);
// 32 MiB, or 33,554,432 bytes. send() passes it to the transport before each request, so a changed
// value holds from the next request on.
qint64 Api::maxAnswerBytes = 32 * 1024 * 1024;
// 256 KiB: an answer of 262,143 bytes is decoded in place, one of 262,144 goes to the worker.
qint64 Api::decodeAwayBytes = 256 * 1024;

namespace {

bool isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// The "message" of an error answer, when the body is an object that has one as a string.
std::optional<QString> messageIn(const QByteArray& body) {
    const auto value = ModelJson::read(body);
    if (!value || !value->isObject())
        return std::nullopt;
    // A missing key gives an undefined value, which fails the string test as well, so callers fall
    // back to their own text in both cases.
    const QJsonValue message = value->toObject().value(QStringLiteral("message"));
    if (!message.isString())
        return std::nullopt;
    return message.toString();
}

// A body that cannot be written (a number that is not finite) goes out as an empty object.
QByteArray encodeBody(const QJsonObject& object) {
    return ModelJson::write(object).value_or(QByteArrayLiteral("{}"));
}

// Letters, marks and digits stay; every other character becomes %XX per UTF-8 byte.
QString encodeQueryValue(const QString& value) {
    QString out;
    // Goes by code point rather than by QChar, so a character outside the basic plane is judged
    // and encoded whole instead of as two surrogates.
    for (const char32_t cp : value.toUcs4()) {
        const auto category = QChar::category(cp);
        const bool keep = QChar::isLetterOrNumber(cp) || category == QChar::Mark_NonSpacing ||
                          category == QChar::Mark_SpacingCombining ||
                          category == QChar::Mark_Enclosing;
        const QString text = QString::fromUcs4(&cp, 1);
        if (keep) {
            out += text;
            continue;
        }
        // "a&b" becomes "a%26b" and "€" becomes "%E2%82%AC". The cast keeps bytes from 0x80 up
        // positive where char is signed, and the width of 2 pads small values, so a newline gives
        // "%0A".
        for (const char byte : text.toUtf8())
            out += QStringLiteral("%%1").arg(uchar(byte), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

// Gives nothing both when the body is not readable JSON and when `decode` rejects the value. It
// takes all it needs as arguments and touches no Api state, since json() may run it on a worker
// thread.
template <typename T, typename Decode>
std::optional<T> decodeBody(const QByteArray& body, Decode decode) {
    if (const auto value = ModelJson::read(body))
        return decode(*value);
    return std::nullopt;
}

// Redirect statuses count as failures here too: 299 passes, 304 does not.
bool isSuccess(int status) {
    return status >= 200 && status <= 299;
}

} // namespace

// The transport is handed the jar, so the jar must be built first; that rests on m_cookies being
// declared before m_transport in the class.
Api::Api(const QUrl& base, const QString& jarPath, QObject* parent)
    : QObject(parent), m_base(base), m_cookies(ServiceTransport::originOf(base), jarPath),
      m_transport(new ServiceTransport(base, m_cookies, this)) {}

Api::~Api() = default;

std::unique_ptr<Api> Api::fromDefaults(const UserDefaults& defaults) {
    // Without a support folder the jar path stays empty and the session is not saved to disk.
    const QString dir = PomodoroStore::supportDir();
    const QString apiBase = defaults.string(QStringLiteral("apiBase")).value_or(QString());
    auto api = std::make_unique<Api>(
        resolveBase(apiBase), dir.isEmpty() ? QString() : dir + QStringLiteral("/session.json"));
    // A refused address is never quietly replaced by the built-in one: the e-mail and
    // password typed for the one would go to the other.
    if (const auto why = refusedBase(apiBase))
        api->refuse(*why);
    return api;
}

namespace {

// Text without a scheme, such as "example.org", parses as a path with no host and fails the first
// test. The host must be present even for https.
bool usableBase(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") ||
           (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
}

} // namespace

// Falls back to the built-in address without saying so. A caller that takes user input must ask
// refusedBase() about the same text, as fromDefaults does, or a refused address would be silently
// swapped for the built-in one.
QUrl Api::resolveBase(const QString& apiBase) {
    if (!apiBase.isEmpty()) {
        const QUrl url(apiBase, QUrl::StrictMode);
        if (usableBase(url))
            return url;
    }
    return QUrl(builtInBase);
}

std::optional<QString> Api::refusedBase(const QString& apiBase) {
    if (apiBase.isEmpty())
        return std::nullopt;
    const QUrl url(apiBase, QUrl::StrictMode);
    // "example.org" has no scheme and is passed over, leaving the built-in address in force.
    // "localhost:8080" is refused: the part before the colon parses as the scheme.
    if (usableBase(url) || (url.isValid() && url.scheme().isEmpty()))
        return std::nullopt;
    // Shown without any name or password written into it.
    const QString shown = url.isValid() ? url.toString(QUrl::RemoveUserInfo) : apiBase;
    return QStringLiteral("The service address \"%1\" (the apiBase setting) is refused: it must "
                          "be https, or plain http only on this computer. Nothing was sent.")
        .arg(shown);
}

QString Api::origin() const {
    return m_transport->origin();
}

void Api::refuse(const QString& why) {
    m_transport->refuse(why);
}

const std::optional<QString>& Api::refusal() const {
    return m_transport->refusal();
}

void Api::setTimeouts(int idleMs, int totalMs) {
    m_transport->setTimeouts(idleMs, totalMs);
}

void Api::setNotifier(Notifier* notifier) {
    m_cookies.setNotifier(notifier);
}

void Api::clearSession() {
    m_cookies.clear();
}

void Api::send(const QByteArray& method, const QString& path, const std::optional<QByteArray>& body,
               ServiceTransport::Done done) {
    m_transport->setMaxAnswerBytes(maxAnswerBytes);
    m_transport->send(method, path, body, std::move(done));
}

// `done` gets one of four outcomes: the transport's own error, an error with the service's message
// or a general text for a status outside 200 to 299, an error for a successful answer that does
// not decode, or the record. Each carries the stale flag, because callers must judge old answers
// even when they failed.
template <typename T, typename Decode>
void Api::json(const QByteArray& method, const QString& path, const std::optional<QByteArray>& body,
               Decode decode, Callback<T> done) {
    send(method, path, body,
         [this, decode, done = std::move(done)](const ApiResult<ServiceTransport::Answer>& result) {
             if (!result.ok()) {
                 done(ApiResult<T>(result.error(), result.stale()));
                 return;
             }
             const ServiceTransport::Answer& answer = result.value();
             if (!isSuccess(answer.status)) {
                 done(ApiResult<T>(
                     ApiError{messageIn(answer.body()).value_or(tr("Something went wrong.")),
                              answer.status},
                     result.stale()));
                 return;
             }
             const int status = answer.status;
             // Shared by the direct and the worker path, so both report an unreadable record
             // alike. It holds copies of the status and the callback, as it may run after this
             // handler has returned.
             auto deliver = [status, done](std::optional<T> record, bool stale) {
                 if (!record) {
                     done(ApiResult<T>(ApiError{tr("Unexpected answer from Larkspan."), status},
                                       stale));
                     return;
                 }
                 done(ApiResult<T>(std::move(*record), stale));
             };
             if (answer.size < decodeAwayBytes) {
                 deliver(decodeBody<T>(answer.body(), decode), result.stale());
                 return;
             }
             // Reading a large answer takes long enough to stall the window: it is read on a
             // worker thread. A session change meanwhile makes it stale like an answer that
             // arrived after the change.
             offload(
                 this, [answer, decode] { return decodeBody<T>(answer.body(), decode); },
                 [this, generation = m_cookies.generation(), stale = result.stale(),
                  deliver = std::move(deliver)](std::optional<T> record) {
                     // An answer that was stale before decoding stays stale. One that was current
                     // when decoding began at generation 4 becomes stale if the jar is at 5 by
                     // now.
                     deliver(std::move(record), stale || generation != m_cookies.generation());
                 });
         });
}

// Success with an empty optional means signed out, while an error means the session could not be
// checked; callers must keep the two apart. This is why it does not use json(), which would turn a
// body without a record into an error.
void Api::currentUser(Callback<std::optional<AccountUser>> done) {
    using Result = ApiResult<std::optional<AccountUser>>;
    // With no cookies there is no session to ask about, so nothing is sent. The zero timer still
    // answers from the event loop, so the callback never runs before this method returns.
    if (m_cookies.isEmpty()) {
        QTimer::singleShot(0, this, [done = std::move(done)] { done(Result(std::nullopt)); });
        return;
    }
    send("GET", QStringLiteral("/api/auth/get-session"), std::nullopt,
         [done = std::move(done)](const ApiResult<ServiceTransport::Answer>& result) {
             if (!result.ok()) {
                 done(Result(result.error(), result.stale()));
                 return;
             }
             const ServiceTransport::Answer& answer = result.value();
             // A 401 is a definite "no session". Other failing statuses, such as 500, become
             // errors below, so trouble at the service does not look like a sign-out.
             if (answer.status == 401) {
                 done(Result(std::nullopt, result.stale()));
                 return;
             }
             if (!isSuccess(answer.status)) {
                 done(Result(ApiError{tr("Could not check your account."), answer.status},
                             result.stale()));
                 return;
             }
             // JSON null, or anything that does not read, means no session.
             std::optional<AccountUser> user;
             if (const auto value = ModelJson::read(answer.body()))
                 if (const auto envelope = WireJson::decodeSessionEnvelope(*value))
                     user = envelope->user;
             done(Result(user, result.stale()));
         });
}

// Common to signing in and signing up, which differ in path, body and the `fallback` text shown
// when the service gives no message.
void Api::signInOrUp(const QString& path, const QByteArray& body, const QString& fallback,
                     Callback<AccountUser> done) {
    // Must come before send(): answers to earlier requests turn stale, while this request belongs
    // to the new session. The other way round, its own answer would be stale too.
    m_cookies.sessionChanged();
    send("POST", path, body,
         [fallback, done = std::move(done)](const ApiResult<ServiceTransport::Answer>& result) {
             if (!result.ok()) {
                 done(ApiResult<AccountUser>(result.error(), result.stale()));
                 return;
             }
             const ServiceTransport::Answer& answer = result.value();
             if (isSuccess(answer.status))
                 if (const auto value = ModelJson::read(answer.body()))
                     if (const auto envelope = WireJson::decodeSessionEnvelope(*value))
                         if (envelope->user) {
                             done(ApiResult<AccountUser>(*envelope->user, result.stale()));
                             return;
                         }
             // Reached by failing statuses and also by a successful one whose body holds no user,
             // so the error's status can be 200.
             done(ApiResult<AccountUser>(
                 ApiError{messageIn(answer.body()).value_or(fallback), answer.status},
                 result.stale()));
         });
}

void Api::signIn(const QString& email, const QString& password, Callback<AccountUser> done) {
    signInOrUp(
        QStringLiteral("/api/auth/sign-in/email"),
        encodeBody({{QStringLiteral("email"), email}, {QStringLiteral("password"), password}}),
        tr("Invalid email or password."), std::move(done));
}

void Api::signUp(const QString& name, const QString& email, const QString& password,
                 Callback<AccountUser> done) {
    signInOrUp(QStringLiteral("/api/auth/sign-up/email"),
               encodeBody({{QStringLiteral("email"), email},
                           {QStringLiteral("password"), password},
                           {QStringLiteral("name"), name}}),
               tr("Could not create the account."), std::move(done));
}

// `done` ignores the result, so an unreachable service still completes the sign-out for the
// caller.
void Api::signOut(std::function<void()> done) {
    m_cookies.sessionChanged();
    send("POST", QStringLiteral("/api/auth/sign-out"), QByteArrayLiteral("{}"),
         [done = std::move(done)](const ApiResult<ServiceTransport::Answer>&) { done(); });
    // The request above already carries the cookies; the jar empties now, so neither this
    // answer nor any other late one can bring the session back.
    clearSession();
}

void Api::assistants(Callback<QList<ConnectedAssistant>> done) {
    json<QList<ConnectedAssistant>>("GET", QStringLiteral("/api/app/assistants"), std::nullopt,
                                    WireJson::decodeAssistants, std::move(done));
}

// Encoding keeps a "&" or "=" in the id from being read as query syntax. The answer is decoded as
// a whole list, just as in assistants(), so the caller can replace its own list with it.
void Api::disconnectAssistant(const QString& clientId, Callback<QList<ConnectedAssistant>> done) {
    json<QList<ConnectedAssistant>>(
        "DELETE", QStringLiteral("/api/app/assistants?clientId=") + encodeQueryValue(clientId),
        std::nullopt, WireJson::decodeAssistants, std::move(done));
}

// Pulling everything, pulling assistant changes and pushing all post to this one path; the body
// alone tells the service which is meant.
void Api::pullAll(Callback<SyncPull> done) {
    json<SyncPull>("POST", QStringLiteral("/api/app/sync"), encodeBody(WireJson::pullBody()),
                   WireJson::decodeSyncPull, std::move(done));
}

void Api::pullAiChanges(double since, double notesSince, Callback<AiChanges> done) {
    json<AiChanges>("POST", QStringLiteral("/api/app/sync"),
                    encodeBody(WireJson::pullAiBody(since, notesSince)), WireJson::decodeAiChanges,
                    std::move(done));
}

void Api::pushAll(const SyncPush& payload, Callback<Ok> done) {
    json<Ok>("POST", QStringLiteral("/api/app/sync"), encodeBody(WireJson::pushBody(payload)),
             WireJson::decodeOk, std::move(done));
}

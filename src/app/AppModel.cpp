/*
 * Builds the shared objects and creates the account on first use, tied to the application's active
 * state.
 */
#include <app/AppModel.h>

#include <QGuiApplication>

// m_defaults must stay declared first, as the preferences and the service client are built from
// it.
AppModel::AppModel(const QString& defaultsPath, const QString& statePath)
    : m_defaults(defaultsPath), m_prefs(m_defaults), m_store(statePath),
      m_api(Api::fromDefaults(m_defaults)) {}

Account& AppModel::account() {
    if (!m_account) {
        m_account = std::make_unique<Account>(m_store, *m_api, m_defaults);
        // Coming to the front pulls the assistant's changes; leaving it pushes at once.
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            Account* account = m_account.get();
            // With the account as context, the connection ends when it is destroyed.
            QObject::connect(app, &QGuiApplication::applicationStateChanged, account,
                             [account](Qt::ApplicationState state) {
                                 account->setApplicationActive(state == Qt::ApplicationActive);
                             });
            // The signal reports only changes, so the present state is passed once.
            account->setApplicationActive(app->applicationState() == Qt::ApplicationActive);
        }
    }
    return *m_account;
}

#include <app/AppModel.h>

#include <QGuiApplication>

AppModel::AppModel(const QString& statePath) : m_store(statePath) {}

Account& AppModel::account() {
    if (!m_account) {
        m_account = std::make_unique<Account>(m_store);
        // Coming to the front pulls the assistant's changes; leaving it pushes at once.
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            Account* account = m_account.get();
            QObject::connect(app, &QGuiApplication::applicationStateChanged, account,
                             [account](Qt::ApplicationState state) {
                                 account->setApplicationActive(state == Qt::ApplicationActive);
                             });
            account->setApplicationActive(app->applicationState() == Qt::ApplicationActive);
        }
    }
    return *m_account;
}

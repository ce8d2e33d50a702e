#include "SaveNotice.h"

#include "Notifier.h"

void SaveNotice::failed(const QString& reason) {
    if (m_told || !m_notifier)
        return;
    m_notifier->post(text(reason));
    m_told = true;
}

QString SaveNotice::text(const QString& reason) {
    return QStringLiteral("Larkspan could not save your data: ") + reason;
}

/*
 * Keeps the build's version and the automatic-checks setting, signalling only when a new value
 * differs.
 */
#include <desktop/AppUpdater.h>

AppUpdater::AppUpdater(QObject* parent)
    : QObject(parent), m_version(QStringLiteral(LARKSPAN_VERSION)) {}

void AppUpdater::setAutomaticChecks(bool value) {
    if (m_automaticChecks == value)
        return;
    m_automaticChecks = value;
    Q_EMIT automaticChecksChanged(value);
}

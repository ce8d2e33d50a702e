#include "AppModel.h"

AppModel& AppModel::shared() {
    static AppModel* instance = new AppModel();
    return *instance;
}

AppModel::AppModel(const QString& statePath) : m_store(statePath) {}

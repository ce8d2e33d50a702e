#pragma once

#include <QStringList>

// The identity of each row of a list of records, in list order: the record's id, or for a
// repeat of an id (a sync may deliver two records with one id) the first free "<id>#<n>", so
// no two rows share a key and each keeps its state when the list changes around it.
QStringList rowKeys(const QStringList& ids);

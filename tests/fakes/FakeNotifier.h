/*
 * Keeps the posted titles in order for tests to read.
 */
#pragma once

#include <core/Notifier.h>

#include <QStringList>

class FakeNotifier : public Notifier {
public:
    QStringList titles;
    void post(const QString& title) override { titles << title; }
};

#pragma once

#include <QTest>
#include <QtGlobal>

// Review pictures: slots that draw views and save them under screenshots/ for a person to look
// at, checking nothing of their own. An ordinary run skips them, so it spends no time on them;
// each program that has some is also registered under the CTest label `pictures`, which runs
// just those slots with LARKSPAN_PICTURES set:  ctest -L pictures
#define LARKSPAN_PICTURES_ONLY()                                                                   \
    do {                                                                                           \
        if (!qEnvironmentVariableIsSet("LARKSPAN_PICTURES"))                                       \
            QSKIP("review pictures only: ctest -L pictures");                                      \
    } while (false)

#pragma once

#include <account/AccountUser.h>

#include <QString>

// The short name the sidebar's footer shows for a user: the first word of the name, or,
// when the name is empty or looks like an address, the part of the e-mail before its at sign.
QString displayName(const AccountUser& user);

#include "base/globals.h"

QString CurrentOperator;
QString CurrentCompany;
QString CurrentWorkstation;
int AutoBackupMode = 0;
bool BirthdayReminderOnStart = false;

/*
 * Converts between the system locale, the language flag and the stored language name. Flag 1 means
 * Chinese; every other value means English.
 */
#include "Language.h"

int LanguageFlagForLocale(const QLocale& locale) {
    return locale.language() == QLocale::Chinese && locale.territory() == QLocale::China ? 1 : 0;
}

QLatin1String LanguageNameForFlag(int flag) {
    return flag == 1 ? kLanguageChinese : kLanguageEnglish;
}

int LanguageFlagForName(const QString& name) {
    return name == kLanguageChinese ? 1 : 0;
}

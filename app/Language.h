#pragma once

#include <QLatin1String>
#include <QLocale>

// The user-interface language. The language flag (g_nLanguage) is 1 for Chinese and 0 for English;
// the registry keeps it as the text "Chinese" or "English".

inline constexpr QLatin1String kLanguageChinese{"Chinese"};
inline constexpr QLatin1String kLanguageEnglish{"English"};

// The language flag a system locale starts the program in: Chinese only for the Chinese of the
// People's Republic (zh_CN); every other locale, other Chinese ones included, starts in English.
int LanguageFlagForLocale(const QLocale& locale);

// The stored text of a language flag.
QLatin1String LanguageNameForFlag(int flag);

// The language flag of a stored text: 1 for exactly "Chinese", 0 for any other text.
int LanguageFlagForName(const QString& name);

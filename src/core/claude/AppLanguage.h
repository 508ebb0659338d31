#pragma once

// The interface language outside the window: the language of the texts sent to Claude and of
// what a start says before a window exists.
namespace brinquell::AppLanguage {

// True when the user's preferred languages put English before German. The preference list is
// the language setting "AppleLanguages" written by the settings window when it holds an entry,
// else the entries of LANGUAGE, LC_ALL, LC_MESSAGES and LANG; the first entry that is German or
// English decides, German when none is. Read afresh at every call.
bool isEnglish();

}  // namespace brinquell::AppLanguage
